/*
 * Reads and writes the scrambled word list. lines() decodes the whole file with a ScrambleKey
 * built from the file key, splits the text on '\n' and drops a trailing '\r' from each line.
 * line() re-runs lines() on every call. forProgram takes the key from the settings file and falls
 * back to the default. encode() and write() do the reverse: join, scramble, store as Latin-1, and
 * write() replaces the file through DurableFile.
 */
#include "store/WordList.h"

#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "platform/DurableFile.h"
#include "store/Scramble.h"

#include <QFile>

namespace zk {

namespace {

// A word list is a few hundred lines; anything far larger is not one and is not read into memory.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
// Reading and encoding both pass this same separator, so a file encoded here decodes here under
// the same key.
constexpr char kFileSeparator = '.';

} // namespace

QByteArray WordList::defaultFileKey() {
    return QByteArrayLiteral("Zk7#qM");
}

WordList::WordList(QString path, QByteArray fileKey) : path_(std::move(path)), fileKey_(std::move(fileKey)) {}

WordList WordList::forProgram(const AppPaths& paths) {
    const SettingsFile settings(paths.settingsPath());
    const Result<QString> key = settings.read(fileKeySection(), fileKeyName());
    // A failed settings read and an empty value both fall back to the default key, so an unset
    // entry is never an error.
    const bool custom = key && !key.value().isEmpty();
    return WordList(paths.wordListPath(), custom ? key.value().toUtf8() : defaultFileKey());
}

Result<QStringList> WordList::lines() const {
    // The key is checked before the file is touched, so an unusable key is reported even when the
    // file is also missing.
    const Result<ScrambleKey> key = ScrambleKey::from(fileKey_, kFileSeparator);
    if (!key) {
        return Result<QStringList>::fail(
            QStringLiteral("The word list key is not usable: %1").arg(key.error().message), path_);
    }
    QFile file(path_);
    if (!file.exists()) {
        return Result<QStringList>::fail(QStringLiteral("The word list is missing."), path_);
    }
    if (file.size() > kMaxFileSize) {
        return Result<QStringList>::fail(QStringLiteral("The file is too large to be a word list."), path_);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QStringList>::fail(
            QStringLiteral("The word list could not be read: %1.").arg(file.errorString()), path_);
    }
    const QByteArray stored = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Result<QStringList>::fail(
            QStringLiteral("The word list could not be read: %1.").arg(file.errorString()), path_);
    }
    // Latin-1 maps each stored byte to one character, the inverse of the toLatin1() in encode(),
    // so the scrambled text round-trips byte for byte.
    Result<QString> text = scrambleDecode(key.value(), QString::fromLatin1(stored));
    if (!text) {
        return Result<QStringList>::fail(
            QStringLiteral("The word list is damaged or written with another key: %1")
                .arg(text.error().message),
            path_);
    }
    // split() keeps empty pieces, so blank lines keep their numbers; a file ending in '\n' gives
    // one extra empty last line.
    QStringList result = text.value().split(u'\n');
    for (QString& line : result) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return result;
}

Result<QString> WordList::line(int number) const {
    Result<QStringList> all = lines();
    if (!all) {
        return all.error();
    }
    // Example: with 71 lines, number 70 is the last valid one and 71 fails, as does any negative
    // number.
    if (number < 0 || number >= all->size()) {
        return Result<QString>::fail(
            QStringLiteral("The word list has %1 lines; line %2 is missing.").arg(all->size()).arg(number),
            path_);
    }
    return all->at(number);
}

QByteArray WordList::encode(const QStringList& lines, const QByteArray& fileKey) {
    const Result<ScrambleKey> key = ScrambleKey::from(fileKey, kFileSeparator);
    // An unusable key gives an empty byte array rather than an error.
    return key ? scrambleEncode(key.value(), lines.join(u'\n')).toLatin1() : QByteArray();
}

Status WordList::write(const QString& path, const QStringList& lines, const QByteArray& fileKey) {
    // Only the length is checked here; other key problems make encode() return empty bytes.
    if (fileKey.size() < ScrambleKey::kLength) {
        return Status::fail(QStringLiteral("The word list key needs six characters."), path);
    }
    return DurableFile::write(path, encode(lines, fileKey));
}

} // namespace zk
