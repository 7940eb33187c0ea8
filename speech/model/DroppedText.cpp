/*
 * Decides which dropped files the companion takes and reads the text of a plain one. readPlainText
 * checks the size before and after reading. It then tries the byte-order marks, rejects data
 * containing zero bytes, and decodes as UTF-8, then GB18030, taking the first decoding without
 * errors.
 */
#include "speech/model/DroppedText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zk {

bool DroppedText::isSuitable(const QString& path) {
    return path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) || isRtf(path);
}

bool DroppedText::isRtf(const QString& path) {
    return path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
}

// Walks the list from the end, so {"a.txt", "b.png", "c.RTF"} gives "c.RTF".
QString DroppedText::lastSuitable(const QStringList& paths) {
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        if (isSuitable(*it))
            return *it;
    }
    return {};
}

namespace {

// The decoder is taken by value, so each attempt starts with a fresh decoder; any invalid sequence
// counts as failure.
bool decode(QStringDecoder decoder, QByteArrayView bytes, QString& text) {
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Result<QString> DroppedText::readPlainText(const QString& path) {
    QFile file(path);
    // Checking the size before opening avoids reading a huge file at all.
    if (QFileInfo(path).size() > largestFile)
        return Result<QString>::fail(
            QStringLiteral("The file is too large to be read aloud (more than %1 MB).")
                .arg(largestFile / (1024 * 1024)),
            path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::fail(QStringLiteral("The file cannot be read: %1.").arg(file.errorString()),
                                     path);
    // Reading one byte past the limit catches a file that is larger than its reported size; a file
    // of exactly largestFile bytes passes.
    const QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() > largestFile)
        return Result<QString>::fail(QStringLiteral("The file is too large to be read aloud."), path);

    constexpr auto flags = QStringDecoder::Flag::Stateless;
    QString text;
    // The mark is sliced off before decoding. If decoding after a mark fails, the later checks
    // still run on the whole data.
    if (bytes.startsWith("\xEF\xBB\xBF") &&
        decode(QStringDecoder(QStringDecoder::Utf8, flags), bytes.sliced(3), text))
        return text;
    // UTF-16 holds zero bytes for every ASCII character, so both UTF-16 marks must be tested
    // before the zero-byte check.
    if (bytes.startsWith("\xFF\xFE") &&
        decode(QStringDecoder(QStringDecoder::Utf16LE, flags), bytes.sliced(2), text))
        return text;
    if (bytes.startsWith("\xFE\xFF") &&
        decode(QStringDecoder(QStringDecoder::Utf16BE, flags), bytes.sliced(2), text))
        return text;
    // Text files hold no zero bytes outside UTF-16; pictures and programs do.
    if (bytes.contains('\0'))
        return Result<QString>::fail(QStringLiteral("The file does not hold text."), path);
    if (decode(QStringDecoder(QStringDecoder::Utf8, flags), bytes, text))
        return text;
    // GB18030 is tried only after UTF-8 fails, so any valid UTF-8 data is read as UTF-8.
    if (decode(QStringDecoder("GB18030", flags), bytes, text))
        return text;
    return Result<QString>::fail(QStringLiteral("The file does not hold text."), path);
}

} // namespace zk
