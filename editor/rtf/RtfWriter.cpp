#include "editor/rtf/RtfWriter.h"

#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace zk {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr qsizetype kHexLine = 128;

int twips(double pixels) {
    return qRound(pixels * kTwipsPerPixel);
}

// Characters as RTF text: 7-bit ASCII as it is, the rest as \uN with "?" for readers that lack Unicode.
void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append('\\').append(static_cast<char>(unit));
        } else if (unit == u'\t') {
            out.append("\\tab ");
        } else if (unit == u'\u2028' || unit == u'\n') {
            out.append("\\line ");
        } else if (unit == u'\u00A0') {
            out.append("\\~");
        } else if (unit == QChar::ObjectReplacementCharacter || unit < 0x20) {
            continue;
        } else if (unit < 0x80) {
            out.append(static_cast<char>(unit));
        } else {
            out.append("\\u").append(QByteArray::number(static_cast<qint16>(unit))).append('?');
        }
    }
}

struct PictureData {
    QByteArray bytes;
    const char* kind = "pngblip";
    QSize natural;
};

class Writer {
public:
    Writer(const QTextDocument& document, const PictureMap& pictures)
        : document_(document), pictures_(pictures) {}

    QByteArray run() {
        collectTables();
        out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n");
        writeFontTable();
        writeColorTable();
        out_.append("\\viewkind4\n");
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            writeBlock(block);
        }
        out_.append("}\n");
        return out_;
    }

private:
    static QString familyOf(const QTextCharFormat& format) {
        const QStringList families = format.fontFamilies().toStringList();
        return families.isEmpty() ? QStringLiteral("Arial") : families.first();
    }

    static QColor colorOf(const QTextFormat& format, int property) {
        if (!format.hasProperty(property)) {
            return {};
        }
        const QBrush brush = format.brushProperty(property);
        return brush.style() == Qt::NoBrush ? QColor() : brush.color().toRgb();
    }

    void noteFormat(const QTextCharFormat& format) {
        const QString family = familyOf(format);
        if (!fonts_.contains(family)) {
            fonts_.append(family);
        }
        for (const int property : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush)}) {
            const QColor color = colorOf(format, property);
            if (color.isValid() && !colors_.contains(color)) {
                colors_.append(color);
            }
        }
    }

    void collectTables() {
        fonts_.append(QStringLiteral("Arial"));
        colors_.append(QColor(0, 0, 0));
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            noteFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                noteFormat(it.fragment().charFormat());
            }
            const QColor line = block.blockFormat().colorProperty(BodyProperty::LineColor);
            if (line.isValid() && !colors_.contains(line)) {
                colors_.append(line);
            }
        }
    }

    void writeFontTable() {
        out_.append("{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            out_.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
            appendEscaped(out_, fonts_.at(i));
            out_.append(";}");
        }
        out_.append("}\n");
    }

    void writeColorTable() {
        // Index 0 is the automatic colour; the table's own entries start at 1.
        out_.append("{\\colortbl;");
        for (const QColor& color : colors_) {
            out_.append("\\red").append(QByteArray::number(color.red()));
            out_.append("\\green").append(QByteArray::number(color.green()));
            out_.append("\\blue").append(QByteArray::number(color.blue())).append(';');
        }
        out_.append("}\n");
    }

    int colorIndex(const QColor& color) const { return static_cast<int>(colors_.indexOf(color)) + 1; }

    void writeParagraphFormat(const QTextBlockFormat& format) {
        out_.append("\\pard");
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter) {
            out_.append("\\qc");
        } else if (alignment & Qt::AlignJustify) {
            out_.append("\\qj");
        } else if (alignment & Qt::AlignRight) {
            out_.append("\\qr");
        } else {
            out_.append("\\ql");
        }
        const auto number = [this](const char* word, int value) {
            if (value != 0) {
                out_.append('\\').append(word).append(QByteArray::number(value));
            }
        };
        number("li", twips(format.leftMargin()));
        number("ri", twips(format.rightMargin()));
        number("fi", twips(format.textIndent()));
        number("sb", twips(format.topMargin()));
        number("sa", twips(format.bottomMargin()));
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            out_.append("\\sl").append(QByteArray::number(qRound(format.lineHeight() * 240 / 100)));
            out_.append("\\slmult1");
            break;
        case QTextBlockFormat::FixedHeight:
            out_.append("\\sl-").append(QByteArray::number(twips(format.lineHeight()))).append("\\slmult0");
            break;
        case QTextBlockFormat::MinimumHeight:
            out_.append("\\sl").append(QByteArray::number(twips(format.lineHeight()))).append("\\slmult0");
            break;
        default:
            break;
        }
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            out_.append("\\pagebb");
        }
    }

    void writeCharacterFormat(const QTextCharFormat& format) {
        out_.append("\\f").append(QByteArray::number(fonts_.indexOf(familyOf(format))));
        const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12.0;
        out_.append("\\fs").append(QByteArray::number(qMax(2, qRound(points * 2))));
        if (format.fontWeight() >= QFont::DemiBold) {
            out_.append("\\b");
        }
        if (format.fontItalic()) {
            out_.append("\\i");
        }
        if (format.fontUnderline()) {
            out_.append("\\ul");
        }
        if (format.fontStrikeOut()) {
            out_.append("\\strike");
        }
        if (const QColor color = colorOf(format, QTextFormat::ForegroundBrush); color.isValid()) {
            out_.append("\\cf").append(QByteArray::number(colorIndex(color)));
        }
        if (const QColor color = colorOf(format, QTextFormat::BackgroundBrush); color.isValid()) {
            const QByteArray index = QByteArray::number(colorIndex(color));
            out_.append("\\chcbpat")
                .append(index)
                .append("\\cb")
                .append(index)
                .append("\\highlight")
                .append(index);
        }
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
            out_.append("\\super");
        } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
            out_.append("\\sub");
        }
        out_.append(' ');
    }

    void writeBlock(const QTextBlock& block) {
        const QTextBlockFormat format = block.blockFormat();
        writeParagraphFormat(format);
        if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            const int width = qBound(1, format.intProperty(BodyProperty::LineWidth), 100);
            const QColor color = format.colorProperty(BodyProperty::LineColor);
            out_.append("\\brdrb\\brdrs\\brdrw").append(QByteArray::number(width * kTwipsPerPixel));
            if (color.isValid()) {
                out_.append("\\brdrcf").append(QByteArray::number(colorIndex(color)));
            }
        }
        out_.append('\n');
        bool wroteText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            wroteText = writeFragment(it.fragment()) || wroteText;
        }
        // An empty paragraph still carries the format typed text takes there.
        if (!wroteText) {
            out_.append('{');
            writeCharacterFormat(block.charFormat());
            out_.append("\\par}\n");
            return;
        }
        out_.append("\\par\n");
    }

    // Writes one fragment; false when it holds nothing RTF can carry.
    bool writeFragment(const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            bool wrote = false;
            for (int i = 0; i < fragment.length(); ++i) {
                wrote = writePicture(format.toImageFormat()) || wrote;
            }
            return wrote;
        }
        if (format.objectType() == kCheckpointObject) {
            return false;
        }
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) {
            return false;
        }
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (!href.isEmpty()) {
            out_.append("{\\field{\\*\\fldinst HYPERLINK \"");
            QString target = href;
            target.replace(QLatin1Char('"'), QStringLiteral("%22"));
            appendEscaped(out_, target);
            out_.append("\"}{\\fldrslt");
        }
        out_.append('{');
        writeCharacterFormat(format);
        appendEscaped(out_, text);
        out_.append('}');
        if (!href.isEmpty()) {
            out_.append("}}");
        }
        return true;
    }

    PictureData pictureData(const QTextImageFormat& format) const {
        PictureData data;
        QByteArray bytes = pictures_.value(pictureKeyOfResource(format.name()));
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (bytes.isEmpty() && resource.userType() == QMetaType::QByteArray) {
            bytes = resource.toByteArray();
        }
        if (!bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QByteArray kind = reader.format();
            if (kind == "png" || kind == "jpeg" || kind == "jpg") {
                data.bytes = bytes;
                data.kind = kind == "png" ? "pngblip" : "jpegblip";
                data.natural = reader.size();
                return data;
            }
        }
        QImage image;
        if (!bytes.isEmpty()) {
            image.loadFromData(bytes);
        } else if (resource.userType() == QMetaType::QImage) {
            image = resource.value<QImage>();
        } else if (resource.userType() == QMetaType::QPixmap) {
            image = resource.value<QPixmap>().toImage();
        }
        if (image.isNull()) {
            return data;
        }
        QBuffer buffer(&data.bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        data.natural = image.size();
        return data;
    }

    bool writePicture(const QTextImageFormat& format) {
        const PictureData data = pictureData(format);
        if (data.bytes.isEmpty() || !data.natural.isValid()) {
            return false;
        }
        const int width = format.width() > 0 ? qRound(format.width()) : data.natural.width();
        const int height = format.height() > 0 ? qRound(format.height()) : data.natural.height();
        out_.append("{\\pict\\").append(data.kind);
        out_.append("\\picw").append(QByteArray::number(data.natural.width()));
        out_.append("\\pich").append(QByteArray::number(data.natural.height()));
        out_.append("\\picwgoal").append(QByteArray::number(width * kTwipsPerPixel));
        out_.append("\\pichgoal").append(QByteArray::number(height * kTwipsPerPixel));
        const QByteArray hex = data.bytes.toHex();
        for (qsizetype i = 0; i < hex.size(); i += kHexLine) {
            out_.append('\n').append(hex.mid(i, kHexLine));
        }
        out_.append("}");
        return true;
    }

    const QTextDocument& document_;
    const PictureMap& pictures_;
    QByteArray out_;
    QStringList fonts_;
    QList<QColor> colors_;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document, const PictureMap& pictures) {
    return Writer(document, pictures).run();
}

QByteArray RtfWriter::writeBody(const Body& body, const PictureMap& pictures) {
    QTextDocument document;
    BodyDocument::fill(document, body, pictures);
    return write(document, pictures);
}

Status RtfWriter::writeFile(const QString& path, const QTextDocument& document, const PictureMap& pictures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::fail(QStringLiteral("The document could not be written: %1").arg(file.errorString()),
                            path);
    }
    file.write(write(document, pictures));
    if (!file.commit()) {
        return Status::fail(QStringLiteral("The document could not be written: %1").arg(file.errorString()),
                            path);
    }
    return {};
}

} // namespace zk
