#include "editor/documents/TextDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <unicode/ucsdet.h>

namespace zk {

namespace {

// Files larger than this are not notes; reading them whole would only exhaust memory.
constexpr qint64 kLargestTextDocument = 64 * 1024 * 1024;

bool decodesCleanly(const char* encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.isValid() && !decoder.hasError();
}

// ICU's statistical guess between the two Chinese code pages; empty when it names neither.
QByteArray guessChineseEncoding(const QByteArray& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUCharsetDetectorPointer detector(ucsdet_open(&status));
    ucsdet_setText(detector.getAlias(), bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.getAlias(), &count, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    for (int32_t i = 0; i < count; ++i) {
        const QByteArray name(ucsdet_getName(matches[i], &status));
        if (U_FAILURE(status)) {
            return {};
        }
        if (name == "GB18030" || name == "Big5") {
            return name;
        }
    }
    return {};
}

QByteArray legacyEncoding(const QByteArray& bytes) {
    const bool gb = decodesCleanly("GB18030", bytes);
    const bool big5 = decodesCleanly("Big5", bytes);
    if (gb != big5) {
        return gb ? QByteArray("GB18030") : QByteArray("Big5");
    }
    const QByteArray guess = guessChineseEncoding(bytes);
    return guess.isEmpty() ? QByteArray("GB18030") : guess;
}

BodyParagraph lineParagraph(const QString& line) {
    BodyItem item;
    item.text = line;
    BodyParagraph paragraph;
    paragraph.items.append(item);
    return paragraph;
}

} // namespace

QString decodeTextDocument(const QByteArray& bytes) {
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        marked &&
        (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    if (decodesCleanly("UTF-8", bytes)) {
        return QString::fromUtf8(bytes);
    }
    QStringDecoder decoder(legacyEncoding(bytes).constData());
    return decoder(bytes);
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

Result<Body> loadTextDocument(const QString& path) {
    if (!isPlainTextDocument(path)) {
        return Result<Body>::fail(QStringLiteral("Documents of this kind cannot be taken in as text."), path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<Body>::fail(
            QStringLiteral("The document could not be read: %1").arg(file.errorString()), path);
    }
    if (file.size() > kLargestTextDocument) {
        return Result<Body>::fail(QStringLiteral("The document is too large to be taken into a note."), path);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Result<Body>::fail(
            QStringLiteral("The document could not be read: %1").arg(file.errorString()), path);
    }
    QString text = decodeTextDocument(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line end of the last line ends that line; it does not start an empty one.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    Body body;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        body.paragraphs.append(lineParagraph(line));
    }
    return body;
}

} // namespace zk
