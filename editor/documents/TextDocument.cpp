/*
 * Reads outside text files. It checks extensions against a fixed list, reads files whole up to a
 * size limit and decodes them through decodeUnknownText. textBody then turns the text into one
 * paragraph per line.
 */
#include "editor/documents/TextDocument.h"

#include "editor/documents/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

namespace zk {

namespace {

// Files larger than this are not notes; reading them whole would only exhaust memory.
constexpr qint64 kLargestTextDocument = 64 * 1024 * 1024;

// A paragraph holding the line as its only item, with default styles.
BodyParagraph lineParagraph(const QString& line) {
    BodyItem item;
    item.text = line;
    BodyParagraph paragraph;
    paragraph.items.append(item);
    return paragraph;
}

} // namespace

QString decodeTextDocument(const QByteArray& bytes) {
    return decodeUnknownText(bytes).text;
}

bool isPlainTextDocument(const QString& path) {
    static const QStringList kinds = {
        QStringLiteral("txt"), QStringLiteral("log"), QStringLiteral("ini"), QStringLiteral("cpp"),
        QStringLiteral("lrc"), QStringLiteral("bat"), QStringLiteral("pas"), QStringLiteral("c"),
        QStringLiteral("php"), QStringLiteral("asp"), QStringLiteral("hpp"), QStringLiteral("inf"),
        QStringLiteral("m3u"), QStringLiteral("asx"), QStringLiteral("pls"), QStringLiteral("dfm"),
        QStringLiteral("h"),   QStringLiteral("boo"), QStringLiteral("js"),  QStringLiteral("java")};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

Result<QByteArray> readDocumentBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QByteArray>::fail(
            QStringLiteral("The document could not be read: %1").arg(file.errorString()), path);
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kLargestTextDocument) {
        return Result<QByteArray>::fail(QStringLiteral("The document is too large to be taken into a note."),
                                        path);
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading fails, so the error is checked afterwards.
    if (file.error() != QFileDevice::NoError) {
        return Result<QByteArray>::fail(
            QStringLiteral("The document could not be read: %1").arg(file.errorString()), path);
    }
    return bytes;
}

Body textBody(QString text) {
    // "\r\n" goes first: replacing lone '\r' first would turn "a\r\nb" into "a\n\nb", adding an
    // empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line end of the last line ends that line; it does not start an empty one.
    if (text.endsWith(QLatin1Char('\n'))) {
        // "a\nb\n" gives two paragraphs, not three; empty text still gives one empty paragraph.
        text.chop(1);
    }
    Body body;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        body.paragraphs.append(lineParagraph(line));
    }
    return body;
}

} // namespace zk
