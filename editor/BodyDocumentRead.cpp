/*
 * Turns a QTextDocument back into a Body, the reverse of BodyDocument::fill. BodyDocument::read
 * builds one DocumentReader per call. Its constructor completes the given sheet. Its read() takes
 * the root frame's margins, then walks every block in order and skips the empty spacer blocks Qt
 * keeps beside tables. Each block becomes one paragraph, or two when a ruler block also holds
 * text, and its fragments become text runs, pictures and check-points. Style numbers found in
 * formats are checked against body_.styles, which grows while reading whenever a format no longer
 * matches its style. Tables are recorded once each, as first met. Pictures with no key yet are
 * stored in the caller's map, and those that cannot be read are reported.
 */
#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace zk {

namespace {

// Reads one document into body_; read() moves body_ out, so each reader serves a single call.
class DocumentReader {
public:
    // The sheet is taken by value so its empty parts can be filled without touching the caller's
    // sheet.
    DocumentReader(const QTextDocument& document, StyleSheet sheet, PictureMap& pictures,
                   QStringList& problems)
        : document_(document), pictures_(pictures), problems_(problems) {
        // Callers may hand in a sheet without the fixed styles; every number read here must stay valid.
        const StyleSheet standard = StyleSheet::standardSheet();
        // A list is replaced only when it is empty. A partial list is kept, and numbers it lacks
        // fall back to 0 in the lookups below, which needs entry 0 to exist.
        if (sheet.text.isEmpty()) {
            sheet.text = standard.text;
        }
        if (sheet.paragraph.isEmpty()) {
            sheet.paragraph = standard.paragraph;
        }
        if (sheet.lists.isEmpty()) {
            sheet.lists = standard.lists;
        }
        body_.styles = std::move(sheet);
    }

    Body read() {
        const QTextFrameFormat frame = document_.rootFrame()->frameFormat();
        // Frame margins are doubles; they are rounded and stored in the order left, right, top,
        // bottom.
        body_.margins = {qRound(frame.leftMargin()), qRound(frame.rightMargin()), qRound(frame.topMargin()),
                         qRound(frame.bottomMargin())};
        // QTextDocument's block chain includes the blocks inside tables, so cells are read in
        // document order along with the other paragraphs.
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (!isSpacer(block)) {
                readBlock(block);
            }
        }
        return std::move(body_);
    }

private:
    // The table a block stands in, outermost first: a table inside a cell is read as paragraphs of the
    // outer cell, since a body's cells hold no tables.
    static QTextTable* outerTable(const QTextBlock& block) {
        // Walks from the block's innermost frame up to the root, overwriting `found` at each
        // table, so the last table seen is the outermost. An invalid block (the neighbour of the
        // first or last block) yields null, which isSpacer relies on.
        QTextTable* found = nullptr;
        if (!block.isValid()) {
            return found;
        }
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                found = table;
            }
        }
        return found;
    }

    // A block's length counts its separator, so a length of 1 means no characters. A ruler block
    // never counts as empty, even with no text.
    static bool isEmpty(const QTextBlock& block) {
        return block.length() <= 1 &&
               !block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    }

    // An empty block Qt keeps beside a table, where the body has no paragraph.
    static bool isSpacer(const QTextBlock& block) {
        // All four must hold: marked as a spacer, empty, outside any table, and next to a block
        // that is inside one. An unmarked empty block beside a table stays a paragraph.
        if (!block.blockFormat().boolProperty(BodyProperty::TableSpacer) || !isEmpty(block) ||
            outerTable(block)) {
            return false;
        }
        return outerTable(block.previous()) || outerTable(block.next());
    }

    std::optional<TableCellPlace> cellOf(const QTextBlock& block) {
        QTextTable* table = outerTable(block);
        if (!table) {
            return std::nullopt;
        }
        // The first block met in a table creates its BodyTable; tables_ then gives the same index
        // to every later cell of that table.
        auto known = tables_.constFind(table);
        if (known == tables_.constEnd()) {
            BodyTable read;
            const QTextTableFormat format = table->format();
            const QList<QTextLength> widths = format.columnWidthConstraints();
            const int columns = std::min(table->columns(), kMostTableColumns);
            // A negative text width means the document does not wrap to a width, and then
            // percentages give 0.
            const double page = document_.textWidth() > 0 ? document_.textWidth() : 0;
            for (int c = 0; c < columns; ++c) {
                const QTextLength width = widths.value(c);
                int pixels = 0;
                // Fixed widths are rounded. Percentages are taken of the text width: 25% with a
                // text width of 600 gives 150. Variable or missing constraints give 0.
                if (width.type() == QTextLength::FixedLength) {
                    pixels = qRound(width.rawValue());
                } else if (width.type() == QTextLength::PercentageLength) {
                    pixels = qRound(width.rawValue() * page / 100);
                }
                read.columnWidths.append(std::clamp(pixels, 0, 10000));
            }
            // Header rows are kept within the table's own row count.
            read.headerRows = std::clamp(format.headerRowCount(), 0, table->rows());
            body_.tables.append(read);
            known = tables_.insert(table, static_cast<int>(body_.tables.size() - 1));
        }
        // The cell is looked up in the outer table by position, so blocks of a nested table land
        // in the outer cell that holds them. Columns beyond the limit fold into the last allowed
        // column.
        const QTextTableCell cell = table->cellAt(block.position());
        return TableCellPlace{known.value(), cell.row(), std::min(cell.column(), kMostTableColumns - 1)};
    }

    void readList(const QTextList& list, BodyParagraph& paragraph) {
        const QTextListFormat listFormat = list.format();
        // Lists without the property, or with a number the sheet lacks, start from list style 0.
        int number = listFormat.hasProperty(BodyProperty::ListStyle)
                         ? listFormat.intProperty(BodyProperty::ListStyle)
                         : 0;
        if (!body_.styles.hasListStyle(number)) {
            number = 0;
        }
        // Lists pasted or imported carry no style number: their look says whether they count.
        ListStyle shown = body_.styles.lists.at(number);
        shown.numbered = isNumberedLook(listFormat.style());
        // If the look agrees with the stored style, the number is kept. Otherwise a matching style
        // is found or added, passing the number read.
        paragraph.list = shown.sameFormat(body_.styles.lists.at(number))
                             ? number
                             : body_.styles.findOrAddList(shown, number);
        // Qt indents count from 1: indent 1 gives level 0 and indent 3 gives level 2, up to
        // kDeepestListLevel.
        paragraph.level = std::clamp(listFormat.indent() - 1, 0, kDeepestListLevel);
    }

    void readBlock(const QTextBlock& block) {
        const QTextBlockFormat format = block.blockFormat();
        BodyParagraph paragraph;
        paragraph.style = paragraphStyle(format);
        // Only the AlwaysBefore bit is tested; other page-break flags are ignored.
        paragraph.pageBreakBefore = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        paragraph.cell = cellOf(block);
        if (const QTextList* list = block.textList()) {
            readList(*list, paragraph);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            readFragment(it.fragment(), paragraph.items);
        }
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            // An empty paragraph still gets one empty run carrying the block's character style and
            // tag, so text typed there later keeps that format.
            if (paragraph.items.isEmpty()) {
                BodyItem empty;
                empty.style = textStyle(block.charFormat());
                empty.tag = block.charFormat().stringProperty(BodyProperty::Tag);
                paragraph.items.append(empty);
            }
            body_.paragraphs.append(paragraph);
            return;
        }
        // Text typed into a line's block is kept in a paragraph of its own before the line.
        if (!paragraph.items.isEmpty()) {
            body_.paragraphs.append(paragraph);
            // The page break belongs to the first of the two paragraphs; the line paragraph keeps
            // style, list and cell.
            paragraph.pageBreakBefore = false;
            paragraph.items.clear();
        }
        HorizontalLine line;
        if (format.hasProperty(BodyProperty::LineWidth)) {
            // A stored width is bounded to 1..100, and an invalid colour leaves HorizontalLine's
            // default.
            line.width = qBound(1, format.intProperty(BodyProperty::LineWidth), 100);
        }
        const QColor color = format.colorProperty(BodyProperty::LineColor);
        if (color.isValid()) {
            line.color = color;
        }
        paragraph.line = line;
        body_.paragraphs.append(paragraph);
    }

    void readFragment(const QTextFragment& fragment, QList<BodyItem>& items) {
        const QTextCharFormat format = fragment.charFormat();
        const int count = fragment.length();
        if (format.isImageFormat()) {
            // Adjacent objects with one format share a fragment, one character each, so each
            // character yields its own picture.
            for (int i = 0; i < count; ++i) {
                if (std::optional<BodyItem> picture = readPicture(format.toImageFormat())) {
                    items.append(*picture);
                }
            }
            return;
        }
        if (format.objectType() == kCheckpointObject) {
            for (int i = 0; i < count; ++i) {
                // A check-point object takes only its first anchor name.
                items.append(checkpoint(format.anchorNames().value(0),
                                        format.stringProperty(BodyProperty::ObjectTag)));
            }
            return;
        }
        // Named anchors on text (pasted from a web page) become check-points before the text; text typed
        // after a check-point carries its anchor without being one.
        if (format.isAnchor() && !format.boolProperty(BodyProperty::Checkpoint)) {
            // These check-points stay even when the fragment turns out to have no text.
            for (const QString& name : format.anchorNames()) {
                items.append(checkpoint(name, {}));
            }
        }
        QString text = fragment.text();
        // Object replacement characters belong to objects, not text; a fragment of nothing else
        // ends here.
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.isEmpty()) {
            return;
        }
        BodyItem run;
        run.style = textStyle(format);
        run.text = text;
        // A hyperlink's target is its tag; other text takes the Tag property.
        run.tag = format.isAnchor() && !format.anchorHref().isEmpty()
                      ? format.anchorHref()
                      : format.stringProperty(BodyProperty::Tag);
        if (!items.isEmpty()) {
            BodyItem& last = items.last();
            // Qt splits fragments on any format difference. Runs that end with the same style
            // number and tag are joined, as in ParagraphReader::append.
            if (last.kind == BodyItem::Kind::Text && last.style == run.style && last.tag == run.tag) {
                last.text += run.text;
                return;
            }
        }
        items.append(run);
    }

    static BodyItem checkpoint(const QString& name, const QString& tag) {
        BodyItem item;
        item.kind = BodyItem::Kind::Checkpoint;
        item.name = name;
        item.tag = tag;
        return item;
    }

    std::optional<BodyItem> readPicture(const QTextImageFormat& format) {
        BodyItem item;
        item.kind = BodyItem::Kind::Picture;
        // Sizes are rounded and kept within 0..10000; an image format with no size set gives 0.
        item.width = qBound(0, qRound(format.width()), 10000);
        item.height = qBound(0, qRound(format.height()), 10000);
        item.tag = format.stringProperty(BodyProperty::ObjectTag);
        // A picture of ours keeps its key even when its bytes are not at hand (missing from the file): the
        // note file then keeps whatever entry it has under that key.
        item.name = pictureKeyOfResource(format.name());
        if (!item.name.isEmpty()) {
            return item;
        }
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
        StoredPicture picture;
        // Resources come as encoded bytes, QImage or QPixmap; any other kind leaves the key empty
        // and is reported.
        if (resource.userType() == QMetaType::QByteArray) {
            picture = storablePicture(resource.toByteArray());
        } else if (resource.userType() == QMetaType::QImage) {
            picture = storablePicture(resource.value<QImage>());
        } else if (resource.userType() == QMetaType::QPixmap) {
            picture = storablePicture(resource.value<QPixmap>().toImage());
        }
        if (picture.key.isEmpty()) {
            problems_.append(
                QStringLiteral("The picture \"%1\" could not be read and was left out.").arg(format.name()));
            return std::nullopt;
        }
        // The new picture is stored under its content key, and that key becomes the item's name.
        pictures_.insert(picture.key, picture.bytes);
        item.name = picture.key;
        return item;
    }

    int textStyle(const QTextCharFormat& format) {
        // A missing property reads as 0, and a number the sheet lacks also becomes 0.
        int number = format.intProperty(BodyProperty::TextStyle);
        if (!body_.styles.hasTextStyle(number)) {
            number = 0;
        }
        const TextStyle& base = body_.styles.text.at(number);
        const TextStyle shown = textStyleOf(format, base);
        // The shown format is compared with the style's. If they differ, a matching style is found
        // or added, passing the number read.
        return shown.sameFormat(base) ? number : body_.styles.findOrAddText(shown, number);
    }

    int paragraphStyle(const QTextBlockFormat& format) {
        int number = format.intProperty(BodyProperty::ParagraphStyle);
        if (!body_.styles.hasParagraphStyle(number)) {
            number = 0;
        }
        const ParagraphStyle& base = body_.styles.paragraph.at(number);
        const ParagraphStyle shown = paragraphStyleOf(format, base);
        return shown.sameFormat(base) ? number : body_.styles.findOrAddParagraph(shown, number);
    }

    const QTextDocument& document_;
    // Keyed by the outermost table only, matching outerTable.
    QHash<const QTextTable*, int> tables_; // index into body_.tables
    PictureMap& pictures_;
    QStringList& problems_;
    Body body_;
};

} // namespace

Body BodyDocument::read(const QTextDocument& document, const StyleSheet& sheet, PictureMap& pictures,
                        QStringList* problems) {
    QStringList ignored;
    // A local list takes the problems when the caller passes none.
    return DocumentReader(document, sheet, pictures, problems ? *problems : ignored).read();
}

} // namespace zk
