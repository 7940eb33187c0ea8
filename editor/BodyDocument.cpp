/*
 * Turns a Body into the contents of a QTextDocument and later reapplies a changed style sheet to
 * it. fill clears the document and registers each picture once as an image resource. BodyFiller
 * then walks the paragraphs with one cursor: each goes into the root frame or a table cell, joins
 * a QTextList for its list style and level, and receives its items. Runs of identically formatted
 * plain paragraphs go in as one insertion. Formats come from charFormatOf and blockFormatOf and
 * carry BodyProperty values such as TextStyle and ParagraphStyle, which restyle reads back.
 * addPicture adds one new picture to both the PictureMap and the document.
 */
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
#include <QTextTable>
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
    // `done` decodes each picture key once, however many items show it.
    QSet<QString> done;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind != BodyItem::Kind::Picture || done.contains(item.name)) {
                continue;
            }
            done.insert(item.name);
            QImage image;
            const auto found = pictures.constFind(item.name);
            // A missing picture and an undecodable one each add one problem line and get the
            // placeholder; neither stops the fill.
            if (found == pictures.constEnd()) {
                problems.append(
                    QStringLiteral("The picture \"%1\" is missing from the note file.").arg(item.name));
            } else if (image = shownPicture(found.value()); image.isNull()) {
                problems.append(QStringLiteral("The picture \"%1\" could not be decoded.").arg(item.name));
            }
            if (image.isNull()) {
                image = placeholder();
            } else {
                // `found` is valid here, because the image can only be non-null when the key was
                // found and decoded.
                PictureAnimations::of(document).animate(pictureResourceName(item.name), found.value());
            }
            // The resource is registered under the same name insertItem gives the image format, so
            // the picture is drawn from it.
            document.addResource(QTextDocument::ImageResource, QUrl(pictureResourceName(item.name)), image);
        }
    }
}

QTextCharFormat runFormat(const StyleSheet& sheet, const BodyItem& item) {
    QTextCharFormat format = charFormatOf(sheet, item.style);
    // The tag is always stored. Only text in a hyperlink style also becomes an anchor with the tag
    // as href, the same rule setSelectionTag applies.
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
    // Searches backward first, then forward. A paragraph with no text item falls back to the
    // sheet's style 0.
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
        // Objects keep their tag in ObjectTag rather than Tag; the neighbour's format carries no
        // Tag or href of its own.
        format.setProperty(BodyProperty::ObjectTag, item.tag);
    }
    if (item.kind == BodyItem::Kind::Picture) {
        QTextImageFormat image = format.toImageFormat();
        image.setObjectType(QTextFormat::ImageObject);
        image.setName(pictureResourceName(item.name));
        // A width or height of 0 leaves that dimension at the picture's own size.
        if (item.width > 0) {
            image.setWidth(item.width);
        }
        if (item.height > 0) {
            image.setHeight(item.height);
        }
        // Baseline alignment seats the picture on the text line like a character.
        image.setVerticalAlignment(QTextCharFormat::AlignBaseline);
        cursor.insertImage(image);
        return;
    }
    // This is the same format setAnchorAt gives new check-points, so anchorsOf finds those loaded
    // from the file and those made in the editor alike.
    format.setObjectType(kCheckpointObject);
    format.setProperty(BodyProperty::Checkpoint, true);
    format.setAnchor(true);
    format.setAnchorNames({item.name});
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// A paragraph of one plain text run, outside lists, lines and page breaks.
bool isPlainParagraph(const BodyParagraph& paragraph) {
    // The joined run uses ParagraphSeparator as its only break. Text with breaks of its own, a
    // tag, list, cell, line or page break would lose formatting or paragraph count if joined.
    if (paragraph.list >= 0 || paragraph.cell || paragraph.pageBreakBefore || paragraph.line ||
        paragraph.items.size() != 1) {
        return false;
    }
    const BodyItem& item = paragraph.items.first();
    return item.kind == BodyItem::Kind::Text && item.tag.isEmpty() && !item.text.contains(u'\n') &&
           !item.text.contains(u'\r') && !item.text.contains(QChar::ParagraphSeparator);
}

// True when `next` is formatted exactly like the plain paragraph before it, so both can go in with one
// insertion: a text note of many lines is mostly such paragraphs.
bool continuesPlainRun(const BodyParagraph& previous, const BodyParagraph& next) {
    // Example: two plain paragraphs of paragraph style 0 and text style 2 join; a following one in
    // text style 3 starts a new run.
    return isPlainParagraph(previous) && isPlainParagraph(next) && previous.style == next.style &&
           previous.items.first().style == next.items.first().style;
}

QTextBlockFormat paragraphFormat(const StyleSheet& sheet, const BodyParagraph& paragraph) {
    QTextBlockFormat format = blockFormatOf(sheet, paragraph.style);
    if (paragraph.pageBreakBefore) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    if (paragraph.line) {
        // The ruler spans the full width. Its pixel width and colour are kept as BodyProperty
        // values, since Qt's ruler property takes only a length.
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
    // A paragraph without text items, such as a line paragraph, takes style 0.
    return charFormatOf(sheet, 0);
}

} // namespace

// Every table gets a 1-pixel solid collapsed border, no cell spacing and 4 pixels of padding.
QTextTableFormat BodyDocument::tableFormat(const BodyTable& table) {
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    format.setHeaderRowCount(table.headerRows);
    QList<QTextLength> widths;
    for (const int width : table.columnWidths) {
        // A default QTextLength is variable, so a 0 width lets the column fit its contents.
        widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, width) : QTextLength());
    }
    format.setColumnWidthConstraints(widths);
    return format;
}

namespace {

// Lays the paragraphs out block by block: tables as QTextTables holding their cells' paragraphs, list items
// in one QTextList per list and level.
class BodyFiller {
public:
    BodyFiller(QTextDocument& document, const Body& body, const QList<BodyParagraph>& paragraphs)
        : document_(document), body_(body), paragraphs_(paragraphs), cursor_(&document) {}

    void fill() {
        // One edit for the whole body: a document on show is laid out once at the end, not after each
        // paragraph, which made a long note take seconds.
        cursor_.beginEditBlock();
        for (qsizetype i = 0; i < paragraphs_.size(); ++i) {
            const BodyParagraph& paragraph = paragraphs_.at(i);
            // Plain paragraphs like the one before them go in together, joined by paragraph breaks; they take
            // the formats of the paragraph the run started with.
            if (i > 0 && !table_ && continuesPlainRun(paragraphs_.at(i - 1), paragraph)) {
                // Flushed at the end of the earlier paragraph's text, each separator splits a new
                // block. That block inherits that paragraph's block format, and runChars_ formats
                // the joined text.
                run_ += QChar::ParagraphSeparator;
                run_ += paragraph.items.first().text;
                continue;
            }
            flushRun();
            if (isPlainParagraph(paragraph)) {
                // Only a paragraph that can start a run sets runChars_. Its own items still go in
                // below, and the joined followers wait in run_.
                runChars_ = paragraphCharFormat(body_.styles, paragraph);
            }
            if (paragraph.cell) {
                placeInCell(i);
            } else {
                placeOutside(i);
            }
            // Done after placing, so cursor_.block() is this paragraph's block.
            addToList(paragraph);
            // A line paragraph stays empty; the ruler comes from its block format alone.
            if (!paragraph.line) {
                for (qsizetype item = 0; item < paragraph.items.size(); ++item) {
                    insertItem(cursor_, body_.styles, paragraph.items, item);
                }
            }
        }
        flushRun();
        // A body ending in a table leaves the block Qt keeps after it, and that block is marked
        // like any other spacer.
        if (table_) {
            markSpacer(document_.lastBlock());
        }
        cursor_.endEditBlock();
    }

private:
    void flushRun() {
        if (!run_.isEmpty()) {
            // One insertText carries many paragraphs, joined by separators.
            cursor_.insertText(run_, runChars_);
            run_.clear();
        }
    }

    void format(const BodyParagraph& paragraph, bool newBlock) {
        const QTextBlockFormat block = paragraphFormat(body_.styles, paragraph);
        const QTextCharFormat chars = paragraphCharFormat(body_.styles, paragraph);
        // With `newBlock` false, the current block is reused: the document's first block, the
        // block after a table, or a cell's initial block.
        if (newBlock) {
            cursor_.insertBlock(block, chars);
        } else {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(chars);
        }
    }

    void placeOutside(qsizetype i) {
        // The block Qt keeps after a table takes the paragraph that follows it.
        const bool reuse = i == 0 || table_ != nullptr;
        if (table_) {
            // lastPosition() + 1 is the first position after the table frame.
            cursor_.setPosition(table_->lastPosition() + 1);
            table_ = nullptr;
            lists_.clear();
        }
        format(paragraphs_.at(i), !reuse);
    }

    void placeInCell(qsizetype i) {
        const TableCellPlace place = *paragraphs_.at(i).cell;
        // A new table starts when none is open or when the paragraph names another table index.
        if (!table_ || place.table != tableIndex_) {
            startTable(i);
        }
        const QTextTableCell cell = table_->cellAt(place.row, place.column);
        // A cell's first paragraph fills the empty block Qt created in it. Later ones add a block
        // at the cell's end, so a revisited cell appends after its text.
        const bool first = !filled_.contains({place.row, place.column});
        filled_.insert({place.row, place.column});
        // Lists never continue from one cell into another.
        if (cell_ != std::pair(place.row, place.column)) {
            lists_.clear();
            cell_ = {place.row, place.column};
        }
        cursor_ = cell.lastCursorPosition();
        format(paragraphs_.at(i), !first);
    }

    // A table holds the run of paragraphs from `i` on that name it, as many rows and columns as they reach.
    void startTable(qsizetype i) {
        const int index = paragraphs_.at(i).cell->table;
        const BodyTable& table = body_.tables.at(index);
        // Example: paragraphs of table 0 at rows 0, 0, 1 and 2, followed by a paragraph outside,
        // give 3 rows. Columns come from the table's width count, at least 1.
        int rows = 1;
        for (qsizetype j = i; j < paragraphs_.size(); ++j) {
            const std::optional<TableCellPlace>& place = paragraphs_.at(j).cell;
            if (!place || place->table != index) {
                break;
            }
            rows = std::max(rows, place->row + 1);
        }
        // Between two tables, and before a table opening the body, the block Qt keeps gets the
        // TableSpacer property, which tells it apart from the body's own paragraphs.
        if (table_) {
            // Two tables in a row: Qt keeps a block between them.
            cursor_.setPosition(table_->lastPosition() + 1);
            markSpacer(cursor_.block());
        } else if (i == 0) {
            markSpacer(cursor_.block());
        }
        const int columns = std::max(1, static_cast<int>(table.columnWidths.size()));
        // The per-table state is reset here: the filled cells, the current cell and the open
        // lists.
        table_ = cursor_.insertTable(rows, columns, BodyDocument::tableFormat(table));
        tableIndex_ = index;
        filled_.clear();
        cell_ = {-1, -1};
        lists_.clear();
    }

    void markSpacer(const QTextBlock& block) {
        QTextCursor at(block);
        // The block's existing format is kept; only the spacer property is added.
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(BodyProperty::TableSpacer, true);
        at.setBlockFormat(format);
    }

    void addToList(const BodyParagraph& paragraph) {
        if (paragraph.list < 0) {
            lists_.clear();
            return;
        }
        if (paragraph.list != listStyle_) {
            lists_.clear();
            listStyle_ = paragraph.list;
        }
        // Deeper lists end where a shallower item follows: the next deeper item starts counting afresh.
        const qsizetype level = paragraph.level;
        // Example: levels 0, 1, 1, 0, 1 give list A at level 0 and list B at level 1; the second 1
        // joins B. The 0 drops B and joins A, and the last 1 creates a new list that counts from
        // its start.
        if (lists_.size() > level + 1) {
            lists_.resize(level + 1);
        }
        // Skipped levels leave null entries after resize. Example: a first item at level 2 leaves
        // entries 0 and 1 null until items at those levels come.
        if (lists_.size() > level && lists_.at(level)) {
            lists_.at(level)->add(cursor_.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(listLookOf(body_.styles.lists.at(paragraph.list), paragraph.level));
        // Indent grows by one step per level, so level 0 is already indented once.
        format.setIndent(paragraph.level + 1);
        // The list's style number is stored on the list format so it can be read back later.
        format.setProperty(BodyProperty::ListStyle, paragraph.list);
        lists_.resize(level + 1);
        lists_[level] = cursor_.createList(format);
    }

    QTextDocument& document_;
    const Body& body_;
    const QList<BodyParagraph>& paragraphs_;
    QTextCursor cursor_;
    QTextTable* table_ = nullptr;
    int tableIndex_ = -1;
    QSet<std::pair<int, int>> filled_; // cells of the current table that hold a paragraph already
    std::pair<int, int> cell_{-1, -1};
    QList<QTextList*> lists_; // by level, of the list style below
    int listStyle_ = -1;
    QString run_; // plain paragraphs waiting to go in at once
    QTextCharFormat runChars_;
};

} // namespace

QStringList BodyDocument::fill(QTextDocument& document, const Body& body, const PictureMap& pictures) {
    QStringList problems;
    // Undo is off while filling, so loading is no undoable step and the stack stays empty. The
    // earlier setting comes back afterwards.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    // Animations of the previous contents are dropped before the new pictures register theirs.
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
    // The filler works on the local copy, which holds the extra empty paragraph when the body has
    // none.
    BodyFiller(document, body, paragraphs).fill();
    document.setUndoRedoEnabled(undo);
    // A freshly filled document counts as unmodified.
    document.setModified(false);
    return problems;
}

QString BodyDocument::addPicture(QTextDocument& document, PictureMap& pictures, const QByteArray& bytes) {
    const StoredPicture picture = storablePicture(bytes);
    // An empty key or undecodable bytes return an empty name, and neither the map nor the document
    // changes.
    const QImage image = picture.key.isEmpty() ? QImage() : shownPicture(picture.bytes);
    if (image.isNull()) {
        return {};
    }
    pictures.insert(picture.key, picture.bytes);
    const QString name = pictureResourceName(picture.key);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    PictureAnimations::of(document).animate(name, picture.bytes);
    // The returned resource name is what an image format's setName needs to show the picture.
    return name;
}

// Walks every block in one edit block. It reapplies the sheet's look to the paragraph style, the
// block's char format and each styled text fragment. Styles the sheet lacks are left as they are.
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
        // hasProperty is checked because intProperty gives 0 for a missing property, which would
        // otherwise wrongly pick style 0.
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
            // Objects such as pictures and check-points, and text without a TextStyle, keep their
            // formats.
            if (format.objectType() != QTextFormat::NoObject ||
                !format.hasProperty(BodyProperty::TextStyle) || !sheet.hasTextStyle(style)) {
                continue;
            }
            applyTextLook(format, sheet.text.at(style));
            runs.append({fragment.position(), fragment.length(), format});
        }
        // The stored positions stay valid, because setCharFormat changes no text length.
        for (const auto& [position, length, format] : runs) {
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

} // namespace zk
