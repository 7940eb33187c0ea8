#include "editor/documents/HtmlDocument.h"

#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <tuple>

namespace zk {

namespace {

// How far into a page its charset declaration is looked for; HTML wants it within the first 1024 bytes,
// pages in the wild put it a little later.
constexpr qsizetype kDeclarationWindow = 4096;
// Larger files beside a page are not taken as its pictures.
constexpr qint64 kLargestPicture = 64 * 1024 * 1024;
// The size of text a page gives no size: the standard text style's.
constexpr double kDefaultPointSize = 10.0;
// The clipboard format's header is a few short lines.
constexpr qsizetype kLongestClipboardHeader = 1024;

qsizetype headerOffset(const QByteArray& header, const char* name) {
    const QRegularExpression line(QStringLiteral("(?:^|[\\r\\n])%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Whether a lossy reading replaced nothing.
bool readsAll(const QString& text) {
    return !text.contains(QChar(0xFFFD)) && !text.contains(QChar(0x1A));
}

bool isGbName(const QByteArray& name) {
    return name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "gb18030" ||
           name == "gb_2312-80" || name == "chinese" || name == "cp936" || name == "windows-936" ||
           name == "euc-cn";
}

bool isBig5Name(const QByteArray& name) {
    return name == "big5" || name == "big5-hkscs" || name == "x-x-big5" || name == "cn-big5" ||
           name == "cp950" || name == "windows-950";
}

// The page in the encoding it names. GB2312 and GBK pages are read as GB18030, their superset, and as GBK
// where they hold the euro sign GB18030 lacks.
DecodedText decodeDeclared(const QByteArray& bytes, const QByteArray& charset) {
    QByteArray encoding = charset;
    if (isGbName(charset)) {
        const QString gb = decodeTextAs(bytes, "GB18030");
        if (!readsAll(gb)) {
            encoding = "GBK";
        } else {
            return {gb, "GB18030", {}, true};
        }
    } else if (isBig5Name(charset)) {
        encoding = "Big5";
    } else if (charset == "utf-8" || charset == "utf8") {
        encoding = "UTF-8";
    } else if (charset.startsWith("utf-16")) {
        // A page that says UTF-16 but has no mark is little-endian, as Windows writes it.
        encoding = charset == "utf-16be" ? "UTF-16BE" : "UTF-16LE";
    }
    const QString text = decodeTextAs(bytes, encoding);
    return {text, encoding, {}, readsAll(text)};
}

// Gives the document the pictures of its page before it would load them itself: files beside or below the
// page that are no larger than a note may hold. Anything else (addresses on the network, devices, huge files)
// gets an empty resource, which the note reports as a picture that could not be read.
void addPagePictures(QTextDocument& document, const QUrl& base) {
    QSet<QUrl> done;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            const QUrl url = base.resolved(QUrl(format.toImageFormat().name()));
            if (url.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0 ||
                done.contains(url)) {
                continue;
            }
            done.insert(url);
            QByteArray bytes;
            const QFileInfo file(url.toLocalFile());
            if (url.isLocalFile() && file.isFile() && file.size() <= kLargestPicture) {
                QFile picture(file.filePath());
                if (picture.open(QIODevice::ReadOnly)) {
                    bytes = picture.readAll();
                }
            }
            document.addResource(QTextDocument::ImageResource, url, bytes);
        }
    }
}

} // namespace

std::optional<QByteArray> clipboardHtmlFragment(const QByteArray& bytes) {
    if (!bytes.startsWith("Version:")) {
        return std::nullopt;
    }
    const QByteArray header = bytes.left(kLongestClipboardHeader);
    const qsizetype startHtml = headerOffset(header, "StartHTML");
    const qsizetype endHtml = headerOffset(header, "EndHTML");
    const qsizetype startFragment = headerOffset(header, "StartFragment");
    const qsizetype endFragment = headerOffset(header, "EndFragment");
    const auto inside = [&bytes](qsizetype from, qsizetype to) {
        return from >= 0 && to >= from && to <= bytes.size();
    };
    if (inside(startFragment, endFragment)) {
        return bytes.mid(startFragment, endFragment - startFragment);
    }
    if (inside(startHtml, endHtml)) {
        return bytes.mid(startHtml, endHtml - startHtml);
    }
    // Offsets that point nowhere: the HTML is whatever follows the header.
    const qsizetype open = bytes.indexOf('<');
    return open < 0 ? QByteArray() : bytes.mid(open);
}

QByteArray declaredHtmlCharset(const QByteArray& bytes) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.()+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(bytes.left(kDeclarationWindow)));
    return match.hasMatch() ? match.captured(1).toLower().toLatin1() : QByteArray();
}

DecodedText decodeHtml(const QByteArray& bytes) {
    if (const std::optional<QByteArray> fragment = clipboardHtmlFragment(bytes)) {
        return {QString::fromUtf8(*fragment), "UTF-8", {}, true};
    }
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return decodeUnknownText(bytes);
    }
    // A charset no converter knows is as good as none.
    if (const QByteArray charset = declaredHtmlCharset(bytes);
        !charset.isEmpty() && (isGbName(charset) || isBig5Name(charset) || isKnownEncoding(charset))) {
        return decodeDeclared(bytes, charset);
    }
    return decodeUnknownText(bytes);
}

bool isHtmlDocument(const QString& path, const QByteArray& head) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("html") || extension == QStringLiteral("htm") ||
        extension == QStringLiteral("xhtml")) {
        return true;
    }
    if (clipboardHtmlFragment(head.left(kLongestClipboardHeader)).has_value()) {
        return head.contains("StartHTML:") || head.contains("StartFragment:");
    }
    const QByteArray start = head.left(256).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

void readHtml(const QString& html, const QUrl& base, QTextDocument& document) {
    document.clear();
    document.setBaseUrl(base);
    document.setHtml(html);
    addPagePictures(document, base);
    // Qt's reader leaves an empty block after a table where the page has no paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() <= 1 && block.previous().isValid() && !QTextCursor(block).currentTable() &&
            QTextCursor(block.previous()).currentTable()) {
            QTextBlockFormat format = block.blockFormat();
            format.setProperty(BodyProperty::TableSpacer, true);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    // Headings and <font size> come as steps relative to the default size, which a note's styles do not
    // know: they become the point sizes they are shown at.
    QList<std::tuple<int, int, QTextCharFormat>> sized;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontSizeAdjustment)) {
                continue;
            }
            static constexpr double kScales[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
            const int step = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
            const double base =
                format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : kDefaultPointSize;
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(base * kScales[step]);
            sized.append({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const auto& [position, length, format] : std::as_const(sized)) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    document.setModified(false);
}

QByteArray htmlFileOf(const QTextDocument& document, const PictureMap& pictures) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextCursor cursor(copy.get());
    QList<std::tuple<int, int, QTextImageFormat>> pictured;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                pictured.append(
                    {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
            }
        }
    }
    for (auto [position, length, format] : std::as_const(pictured)) {
        QByteArray bytes = pictures.value(pictureKeyOfResource(format.name()));
        QByteArray kind = QByteArrayLiteral("png");
        if (bytes.isEmpty()) {
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
            const QImage image = resource.userType() == QMetaType::QImage ? resource.value<QImage>()
                                 : resource.userType() == QMetaType::QPixmap
                                     ? resource.value<QPixmap>().toImage()
                                     : QImage();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        } else {
            kind = pictureKeyOfResource(format.name()).section(QLatin1Char('.'), -1).toLatin1();
            if (kind == "jpg") {
                kind = QByteArrayLiteral("jpeg");
            }
        }
        format.setName(QStringLiteral("data:image/%1;base64,%2")
                           .arg(QString::fromLatin1(kind), QString::fromLatin1(bytes.toBase64())));
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    return copy->toHtml().toUtf8();
}

} // namespace zk
