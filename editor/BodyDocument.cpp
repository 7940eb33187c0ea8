#include "editor/BodyDocument.h"

#include "editor/PictureAnimations.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"

#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>
#include <tuple>

namespace zk {

namespace {

// Stands in for a picture the note file lacks or cannot decode, so the place it held stays visible.
QImage placeholder() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    return image;
}

void setMargins(QTextDocument& document, const BodyMargins& margins) {
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setLeftMargin(margins.left);
    frame.setRightMargin(margins.right);
    frame.setTopMargin(margins.top);
    frame.setBottomMargin(margins.bottom);
    document.rootFrame()->setFrameFormat(frame);
}

void addPictureResources(QTextDocument& document, const Body& body, const PictureMap& pictures,
                         QStringList& problems) {
    QSet<QString> done;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind != BodyItem::Kind::Picture || done.contains(item.name)) {
                continue;
            }
            done.insert(item.name);
            QImage image;
            const auto found = pictures.constFind(item.name);
            if (found == pictures.constEnd()) {
                problems.append(
                    QStringLiteral("The picture \"%1\" is missing from the note file.").arg(item.name));
            } else if (image = shownPicture(found.value()); image.isNull()) {
                problems.append(QStringLiteral("The picture \"%1\" could not be decoded.").arg(item.name));
            }
            if (image.isNull()) {
                image = placeholder();
            } else {
                PictureAnimations::of(document).animate(pictureResourceName(item.name), found.value());
            }
            document.addResource(QTextDocument::ImageResource, QUrl(pictureResourceName(item.name)), image);
        }
    }
}

QTextCharFormat runFormat(const StyleSheet& sheet, const BodyItem& item) {
    QTextCharFormat format = charFormatOf(sheet, item.style);
    if (!item.tag.isEmpty()) {
        format.setProperty(BodyProperty::Tag, item.tag);
        const int style = format.intProperty(BodyProperty::TextStyle);
        if (sheet.hasTextStyle(style) && sheet.text.at(style).hyperlink) {
            format.setAnchor(true);
            format.setAnchorHref(item.tag);
        }
    }
    return format;
}

// The format of the text nearest to item `index`: objects take it so that text typed after them looks like
// the text around them.
QTextCharFormat neighbourFormat(const StyleSheet& sheet, const QList<BodyItem>& items, qsizetype index) {
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (items.at(i).kind == BodyItem::Kind::Text) {
            return charFormatOf(sheet, items.at(i).style);
        }
    }
    for (qsizetype i = index + 1; i < items.size(); ++i) {
        if (items.at(i).kind == BodyItem::Kind::Text) {
            return charFormatOf(sheet, items.at(i).style);
        }
    }
    return charFormatOf(sheet, 0);
}

void insertItem(QTextCursor& cursor, const StyleSheet& sheet, const QList<BodyItem>& items, qsizetype index) {
    const BodyItem& item = items.at(index);
    if (item.kind == BodyItem::Kind::Text) {
        cursor.insertText(item.text, runFormat(sheet, item));
        return;
    }
    QTextCharFormat format = neighbourFormat(sheet, items, index);
    if (!item.tag.isEmpty()) {
        format.setProperty(BodyProperty::ObjectTag, item.tag);
    }
    if (item.kind == BodyItem::Kind::Picture) {
        QTextImageFormat image = format.toImageFormat();
        image.setObjectType(QTextFormat::ImageObject);
        image.setName(pictureResourceName(item.name));
        if (item.width > 0) {
            image.setWidth(item.width);
        }
        if (item.height > 0) {
            image.setHeight(item.height);
        }
        image.setVerticalAlignment(QTextCharFormat::AlignBaseline);
        cursor.insertImage(image);
        return;
    }
    format.setObjectType(kCheckpointObject);
    format.setProperty(BodyProperty::Checkpoint, true);
    format.setAnchor(true);
    format.setAnchorNames({item.name});
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// A paragraph of one plain text run, outside lists, lines and page breaks.
bool isPlainParagraph(const BodyParagraph& paragraph) {
    if (paragraph.list >= 0 || paragraph.pageBreakBefore || paragraph.line || paragraph.items.size() != 1) {
        return false;
    }
    const BodyItem& item = paragraph.items.first();
    return item.kind == BodyItem::Kind::Text && item.tag.isEmpty() && !item.text.contains(u'\n') &&
           !item.text.contains(u'\r') && !item.text.contains(QChar::ParagraphSeparator);
}

// True when `next` is formatted exactly like the plain paragraph before it, so both can go in with one
// insertion: a text note of many lines is mostly such paragraphs.
bool continuesPlainRun(const BodyParagraph& previous, const BodyParagraph& next) {
    return isPlainParagraph(previous) && isPlainParagraph(next) && previous.style == next.style &&
           previous.items.first().style == next.items.first().style;
}

QTextBlockFormat paragraphFormat(const StyleSheet& sheet, const BodyParagraph& paragraph) {
    QTextBlockFormat format = blockFormatOf(sheet, paragraph.style);
    if (paragraph.pageBreakBefore) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    if (paragraph.line) {
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        format.setProperty(BodyProperty::LineWidth, paragraph.line->width);
        format.setProperty(BodyProperty::LineColor, paragraph.line->color);
    }
    return format;
}

// The format typed text takes in the paragraph: that of its first run.
QTextCharFormat paragraphCharFormat(const StyleSheet& sheet, const BodyParagraph& paragraph) {
    for (const BodyItem& item : paragraph.items) {
        if (item.kind == BodyItem::Kind::Text) {
            return runFormat(sheet, item);
        }
    }
    return charFormatOf(sheet, 0);
}

} // namespace

QStringList BodyDocument::fill(QTextDocument& document, const Body& body, const PictureMap& pictures) {
    QStringList problems;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    PictureAnimations::of(document).clear();
    setMargins(document, body.margins);
    addPictureResources(document, body, pictures, problems);

    // An empty body still shows one paragraph, formatted like any other so typing there uses the sheet.
    QList<BodyParagraph> paragraphs = body.paragraphs;
    if (paragraphs.isEmpty()) {
        BodyParagraph empty;
        empty.items.append(BodyItem{});
        paragraphs.append(empty);
    }
    QTextCursor cursor(&document);
    // One edit for the whole body: a document on show is laid out once at the end, not after each
    // paragraph, which made a long note take seconds.
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    int listStyle = -1;
    // Plain paragraphs like the one before them, joined by paragraph breaks; they take the block and
    // character formats of the paragraph the run started with.
    QString run;
    QTextCharFormat runChars;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const BodyParagraph& paragraph = paragraphs.at(i);
        if (i > 0 && continuesPlainRun(paragraphs.at(i - 1), paragraph)) {
            run += QChar::ParagraphSeparator;
            run += paragraph.items.first().text;
            continue;
        }
        if (!run.isEmpty()) {
            cursor.insertText(run, runChars);
            run.clear();
        }
        const QTextBlockFormat block = paragraphFormat(body.styles, paragraph);
        const QTextCharFormat chars = paragraphCharFormat(body.styles, paragraph);
        if (i == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(chars);
        } else {
            cursor.insertBlock(block, chars);
        }
        if (paragraph.list < 0) {
            list = nullptr;
        } else if (list && listStyle == paragraph.list) {
            list->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDisc);
            format.setIndent(1);
            format.setProperty(BodyProperty::ListStyle, paragraph.list);
            list = cursor.createList(format);
            listStyle = paragraph.list;
        }
        if (!paragraph.line) {
            for (qsizetype item = 0; item < paragraph.items.size(); ++item) {
                insertItem(cursor, body.styles, paragraph.items, item);
            }
        }
        if (isPlainParagraph(paragraph)) {
            runChars = chars;
        }
    }
    if (!run.isEmpty()) {
        cursor.insertText(run, runChars);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return problems;
}

QString BodyDocument::addPicture(QTextDocument& document, PictureMap& pictures, const QByteArray& bytes) {
    const StoredPicture picture = storablePicture(bytes);
    const QImage image = picture.key.isEmpty() ? QImage() : shownPicture(picture.bytes);
    if (image.isNull()) {
        return {};
    }
    pictures.insert(picture.key, picture.bytes);
    const QString name = pictureResourceName(picture.key);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    PictureAnimations::of(document).animate(name, picture.bytes);
    return name;
}

void BodyDocument::restyle(QTextDocument& document, const StyleSheet& sheet) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat blockFormat = block.blockFormat();
        const int paragraphStyle = blockFormat.intProperty(BodyProperty::ParagraphStyle);
        if (sheet.hasParagraphStyle(paragraphStyle)) {
            applyParagraphLook(blockFormat, sheet.paragraph.at(paragraphStyle));
            cursor.setBlockFormat(blockFormat);
        }
        QTextCharFormat blockChars = block.charFormat();
        const int blockStyle = blockChars.intProperty(BodyProperty::TextStyle);
        if (blockChars.hasProperty(BodyProperty::TextStyle) && sheet.hasTextStyle(blockStyle)) {
            applyTextLook(blockChars, sheet.text.at(blockStyle));
            cursor.setBlockCharFormat(blockChars);
        }
        // Formats are changed after the walk: changing them merges fragments under a running iterator.
        QList<std::tuple<int, int, QTextCharFormat>> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const int style = format.intProperty(BodyProperty::TextStyle);
            if (format.objectType() != QTextFormat::NoObject ||
                !format.hasProperty(BodyProperty::TextStyle) || !sheet.hasTextStyle(style)) {
                continue;
            }
            applyTextLook(format, sheet.text.at(style));
            runs.append({fragment.position(), fragment.length(), format});
        }
        for (const auto& [position, length, format] : runs) {
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

} // namespace zk
