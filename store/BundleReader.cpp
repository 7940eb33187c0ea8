/*
 * Opens an export bundle and exposes its note lines, note files and per-note passwords once it is
 * unlocked. open reads the comment and refuses any entry name that could leave the data folder or
 * a bundle with no index. Without a derived key it sets the archive password at once and reads the
 * index, whose first line may hold a plain password that keeps the reader locked until unlock
 * matches it. With a derived key nothing is read until unlock derives the archive password, proves
 * it on the index, and then checks the index's first line against the verifier. noteFile refuses
 * while locked.
 */
#include "store/BundleReader.h"

#include "store/BundleFormat.h"
#include "store/NoteFileLimits.h"
#include "store/NoteLine.h"

#include <QStringDecoder>

namespace zk {

namespace {

// A typed "[]" is handled exactly like an empty answer in unlock.
const QString kRefusedAnswer = QStringLiteral("[]");

} // namespace

Result<BundleReader> BundleReader::open(const QString& path, const Scrambler& scrambler) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    if (!archive) {
        return Result<BundleReader>::fail(
            QStringLiteral("The bundle could not be opened (truncated, or not a bundle): %1")
                .arg(archive.error().message),
            path);
    }
    // Every entry name is checked before any entry is read, so a bundle with one bad name is
    // refused whole.
    BundleReader reader(std::move(archive).value());
    Result<bundle::KeyPayload> payload = bundle::openComment(scrambler, reader.archive_.comment());
    if (!payload) {
        return Result<BundleReader>::fail(payload.error().message, path);
    }
    for (const QString& name : reader.archive_.names()) {
        if (!bundle::isPlainEntryName(name)) {
            return Result<BundleReader>::fail(
                QStringLiteral(
                    "The bundle holds an entry \"%1\" whose name leads out of the data folder; it is "
                    "refused.")
                    .arg(name),
                path);
        }
    }
    if (!reader.archive_.contains(bundle::indexEntry())) {
        return Result<BundleReader>::fail(
            QStringLiteral("The bundle has no list of notes (\"%1\").").arg(bundle::indexEntry()), path);
    }
    // The archive password is unknown until the typed one derives it, so the index stays unread
    // and the reader stays locked.
    if (payload->derived) {
        reader.derived_ = true;
        reader.salt_ = payload->salt;
        reader.locked_ = true;
        return reader;
    }
    reader.archive_.setPassword(payload->archivePassword);
    if (Status read = reader.readIndex(QString()); !read) {
        return read.error();
    }
    return reader;
}

Result<QStringList> BundleReader::readLines(const QString& entry) const {
    // Reading is capped at kMaxIndexBytes, so a huge or highly compressed entry fails instead of
    // filling memory.
    Result<QByteArray> bytes = archive_.read(entry, kMaxIndexBytes);
    if (!bytes) {
        return bytes.error();
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes.value());
    if (utf8.hasError()) {
        return Result<QStringList>::fail(
            QStringLiteral("The entry \"%1\" of the bundle is not UTF-8 text.").arg(entry), path());
    }
    // Splits on LF and strips a trailing CR, so CRLF text reads the same. Only one final empty
    // element is dropped, and only when others exist: "a\r\nb\n" gives ["a", "b"] and "" gives
    // [""].
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    if (lines.size() > 1 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

Status BundleReader::readIndex(const QString& expectedFirstLine) {
    Result<QStringList> lines = readLines(bundle::indexEntry());
    if (!lines) {
        return lines.status();
    }
    // value(0) yields an empty string when there are no lines, which counts as no plain password.
    const QString first = lines->value(0);
    if (derived_) {
        if (first != expectedFirstLine) {
            return fail(QStringLiteral("The password is wrong."));
        }
    } else {
        plainPassword_ = bundle::cleanPassword(first);
        locked_ = !plainPassword_.isEmpty();
    }
    QStringList notes;
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QString& line = lines->at(i);
        if (line.isEmpty()) {
            continue;
        }
        if (line.size() > kMaxLineCharacters) {
            return fail(QStringLiteral("Line %1 of the bundle's note list is %2 characters long, more than a "
                                       "note line can be; the bundle is refused.")
                            .arg(i)
                            .arg(line.size()));
        }
        NodeRecord record;
        int level = 0;
        // A line must parse as a note line and carry a well-formed 18-character id, because that
        // id later names entries and files.
        if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || !bundle::isNoteId(record.id)) {
            return fail(QStringLiteral("Line %1 of the bundle's note list is not a note line; the bundle is "
                                       "refused.")
                            .arg(i));
        }
        notes.append(line);
    }
    if (notes.isEmpty()) {
        return fail(QStringLiteral("The bundle holds no notes."));
    }
    if (archive_.contains(bundle::keysEntry())) {
        Result<QStringList> keyLines = readLines(bundle::keysEntry());
        if (!keyLines) {
            return keyLines.status();
        }
        // Only the first tab splits, so a password may itself contain tabs. A line with no tab, or
        // with the tab first (no id), is skipped.
        for (const QString& line : keyLines.value()) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab > 0) {
                notePasswords_.insert(line.left(tab), line.mid(tab + 1));
            }
        }
    }
    // lines_ is set only after every check passes, so a refused index leaves no note lines behind.
    lines_ = std::move(notes);
    return {};
}

Status BundleReader::unlock(const QString& typedPassword) {
    if (!locked_) {
        return {};
    }
    const QString typed = bundle::cleanPassword(typedPassword);
    // Cleaning matches what the export dialog stored, so a password typed with a trailing newline
    // still matches.
    if (typed.isEmpty() || typed == kRefusedAnswer) {
        return fail(QStringLiteral("The bundle is guarded by a password, and none was given."));
    }
    if (!derived_) {
        if (typed != plainPassword_) {
            return fail(QStringLiteral("The password is wrong."));
        }
        locked_ = false;
        return {};
    }
    Result<QString> key = bundle::deriveArchivePassword(typed, salt_);
    if (!key) {
        return fail(key.error().message);
    }
    archive_.setPassword(key.value());
    // A wrong key fails on the first entry read; a bundle that reads and then fails is damaged instead.
    if (!archive_.read(bundle::indexEntry(), kMaxIndexBytes)) {
        return fail(QStringLiteral("The password is wrong, or the bundle is damaged."));
    }
    // On failure locked_ stays true, and the lines and passwords that readIndex may have gathered
    // are discarded.
    if (Status read = readIndex(bundle::bundleVerifier(key.value())); !read) {
        lines_.clear();
        notePasswords_.clear();
        return read;
    }
    locked_ = false;
    return {};
}

// Asks only whether the entry exists, which works even while the reader is locked.
bool BundleReader::hasNoteFile(const QString& noteId) const {
    return archive_.contains(bundle::noteEntry(noteId));
}

Result<QByteArray> BundleReader::noteFile(const QString& noteId) const {
    if (locked_) {
        return Result<QByteArray>::fail(QStringLiteral("The bundle is still locked by its password."),
                                        path());
    }
    // The read is capped at the note file size limit, so an oversized entry fails here rather than
    // at placement.
    return archive_.read(bundle::noteEntry(noteId), notefile::kMaxFileBytes);
}

// nullopt when the keys entry had no line for this id; the caller then unseals the password from
// the note file's own comment.
std::optional<QString> BundleReader::notePassword(const QString& noteId) const {
    const auto found = notePasswords_.constFind(noteId);
    if (found == notePasswords_.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

} // namespace zk
