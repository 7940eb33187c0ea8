/*
 * Writes a QTextDocument as RTF in two passes over its blocks. collectTables() first gathers every
 * font family, colour and list the text uses into fonts_, colors_ and lists_.
 * writeCharacterFormat() and writeParagraphFormat() later name these by their index, so that pass
 * must come first. The second pass writes the header tables, then each block as a paragraph; a
 * top-level table is written whole by writeTable(), and the loop resumes after its last block.
 * writeBody() builds the document from a Body first, and writeFile() stores the result through
 * DurableFile.
 */
#include "editor/rtf/RtfWriter.h"

#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"
#include "editor/rtf/RtfLists.h"
#include "platform/DurableFile.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <array>
#include <optional>

namespace zk {

namespace {

// twips(10.4) gives qRound(156.0) = 156.
constexpr int kTwipsPerPixel = 15;
// The width a table's fitted columns share: a page's text width at the default margins.
constexpr int kPageTextWidth = 640;
// Picture bytes are written as hex in lines of this many characters, 64 bytes each.
constexpr qsizetype kHexLine = 128;
// A level's text holds at most 255 characters; prefix and suffix of a number stay far below it.
constexpr qsizetype kLongestAffix = 32;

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

// One picture ready to write: its bytes, the \pict kind word and its size in pixels. The default
// pngblip serves images that are re-encoded.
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
        writeListTables();
        out_.append("\\viewkind4\n");
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (QTextTable* table = outerTable(block)) {
                writeTable(*table);
                // Jumping to the table's last block lets the loop's next() step past the whole
                // table, nested tables included.
                block = document_.findBlock(table->lastPosition());
            } else if (!isSpacer(block)) {
                writeBlock(block, false, "\\par");
            }
        }
        out_.append("}\n");
        return out_;
    }

private:
    // Arial stands in for a format that names no family, matching the font collectTables() puts at
    // index 0 for \deff0.
    static QString familyOf(const QTextCharFormat& format) {
        const QStringList families = format.fontFamilies().toStringList();
        return families.isEmpty() ? QStringLiteral("Arial") : families.first();
    }

    // Invalid when the property is absent or its brush is NoBrush; no colour word is then written.
    static QColor colorOf(const QTextFormat& format, int property) {
        if (!format.hasProperty(property)) {
            return {};
        }
        const QBrush brush = format.brushProperty(property);
        return brush.style() == Qt::NoBrush ? QColor() : brush.color().toRgb();
    }

    // Duplicates are found by linear search, so each family and colour appears once, in the order
    // first met.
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

    // Arial and black come first, so the default font is \f0 and black is colour 1 (\cf1). The
    // walk follows blocks rather than frames, so table cells' paragraphs are visited too.
    // noteList() therefore sees every paragraph in document order, which its chain_ depends on.
    void collectTables() {
        fonts_.append(QStringLiteral("Arial"));
        colors_.append(QColor(0, 0, 0));
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            noteFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                noteFormat(it.fragment().charFormat());
            }
            noteList(block.textList());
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

    // Entry 0 of the RTF table is the automatic colour, so colors_[0] is \cf1; a colour never
    // collected gives -1 + 1 = 0, the automatic colour.
    int colorIndex(const QColor& color) const { return static_cast<int>(colors_.indexOf(color)) + 1; }

    // Qt keeps a nested level as a list of its own inside its outer list; RTF keeps one list with levels.
    // A list that starts deeper than the list around it joins that list at its level, so readers number the
    // outer items on across the nested ones; a list that does not fit there starts a list of its own.
    void noteList(const QTextList* list) {
        // A paragraph outside any list breaks the chain, so the next list starts an RTF list of
        // its own.
        if (!list) {
            chain_ = -1;
            return;
        }
        // A list seen before keeps the RTF list it was given, and nested lists that follow may
        // chain to it again.
        if (const auto known = listNumbers_.constFind(list); known != listNumbers_.constEnd()) {
            chain_ = known.value();
            return;
        }
        const int level = levelOf(*list);
        if (chain_ >= 0) {
            OutList& outer = lists_[chain_];
            std::optional<QTextListFormat>& slot = outer.levels[level];
            // Example: a decimal list at Qt indent 1 is RTF list 0, level 0. A nested list at
            // indent 2 that follows one of its items fills level 1 of list 0 when that level is
            // empty or holds the same style. A nested list of another style at a filled level, or
            // one no deeper than the list's first level, starts a new RTF list.
            if (level > outer.firstLevel && (!slot || slot->style() == list->format().style())) {
                slot = list->format();
                listNumbers_.insert(list, chain_);
                return;
            }
        }
        OutList added;
        added.firstLevel = level;
        added.levels[level] = list->format();
        lists_.append(added);
        chain_ = static_cast<int>(lists_.size()) - 1;
        listNumbers_.insert(list, chain_);
    }

    // Each list is written with one override, both numbered from 1 in the order the lists first appear; its
    // items name it by \ls and their depth by \ilvl.
    void writeListTables() {
        if (lists_.isEmpty()) {
            return;
        }
        out_.append("{\\*\\listtable\n");
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const OutList& list = lists_.at(i);
            // \listtemplateid, \listid and \ls all use i + 1, the same number
            // writeParagraphFormat() writes as the list's index + 1.
            const QByteArray id = QByteArray::number(i + 1);
            out_.append("{\\list\\listtemplateid").append(id);
            for (int level = 0; level <= RtfListLayout::kDeepestLevel; ++level) {
                // Levels no list of the document reaches look like the first one.
                writeListLevel(list.levels[level].value_or(*list.levels[list.firstLevel]), level);
            }
            out_.append("{\\listname ;}\\listid").append(id).append("}\n");
        }
        out_.append("}\n{\\*\\listoverridetable");
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const QByteArray id = QByteArray::number(i + 1);
            out_.append("{\\listoverride\\listid")
                .append(id)
                .append("\\listoverridecount0\\ls")
                .append(id)
                .append('}');
        }
        out_.append("}\n");
    }

    void writeListLevel(const QTextListFormat& format, int level) {
        const int numbering = numberingOf(format.style());
        out_.append("{\\listlevel\\levelnfc").append(QByteArray::number(numbering));
        out_.append("\\levelnfcn").append(QByteArray::number(numbering));
        // Every level starts at 1, keeps its marker left-aligned and follows it with a tab
        // (\levelfollow0).
        out_.append(
            "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0\\levelindent0{\\leveltext");
        if (numbering == RtfNumbering::kBullet) {
            // A bullet's text is one character long: \'01, then the bullet, with no number in it.
            out_.append("\\'01");
            appendEscaped(out_, bulletOf(format.style()));
            out_.append(";}{\\levelnumbers;}");
        } else {
            // The text is counted in characters, first as a hex byte; \'0N stands for level N's number.
            const QString prefix = affix(format.numberPrefix());
            const QString suffix = affix(suffixOf(format));
            // Example: prefix "" and suffix "." at level 1 give \'02\'01. with \levelnumbers\'01,
            // the number being character 1 of the text.
            out_.append(hexByte(int(prefix.size() + 1 + suffix.size())));
            appendEscaped(out_, prefix);
            out_.append(hexByte(level));
            appendEscaped(out_, suffix);
            out_.append(";}{\\levelnumbers").append(hexByte(int(prefix.size()) + 1)).append(";}");
        }
        // Each level hangs its marker kMarkerHang twips left of its indent; writeParagraphFormat()
        // repeats these values on each paragraph so the two agree.
        const int indent = (level + 1) * RtfListLayout::kLevelIndent;
        out_.append("\\fi-").append(QByteArray::number(RtfListLayout::kMarkerHang));
        out_.append("\\li").append(QByteArray::number(indent));
        out_.append("\\lin").append(QByteArray::number(indent)).append("}\n");
    }

    static int numberingOf(QTextListFormat::Style style) {
        switch (style) {
        case QTextListFormat::ListDecimal:
            return RtfNumbering::kDecimal;
        case QTextListFormat::ListLowerAlpha:
            return RtfNumbering::kLowerLetter;
        case QTextListFormat::ListUpperAlpha:
            return RtfNumbering::kUpperLetter;
        case QTextListFormat::ListLowerRoman:
            return RtfNumbering::kLowerRoman;
        case QTextListFormat::ListUpperRoman:
            return RtfNumbering::kUpperRoman;
        // Every style not named above, the disc, circle and square bullets among them, is written
        // as a bullet.
        default:
            return RtfNumbering::kBullet;
        }
    }

    static QString bulletOf(QTextListFormat::Style style) {
        switch (style) {
        case QTextListFormat::ListCircle:
            return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare:
            return QStringLiteral("\u25AA");
        default:
            return QStringLiteral("\u2022");
        }
    }

    // Qt's own default when a list names no suffix.
    static QString suffixOf(const QTextListFormat& format) {
        return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                 : QStringLiteral(".");
    }

    // A ";" would end the level's text early.
    static QString affix(QString text) { return text.remove(QLatin1Char(';')).left(kLongestAffix); }

    static QByteArray hexByte(int value) {
        // Two lowercase hex digits of the low byte: hexByte(10) gives \'0a.
        return QByteArray("\\'") + QByteArray::number(value & 0xFF, 16).rightJustified(2, '0');
    }

    static int levelOf(const QTextList& list) {
        // Qt's indent 1 is level 0; indents outside 1..kDeepestLevel+1 are clamped into range.
        return std::clamp(list.format().indent() - 1, 0, RtfListLayout::kDeepestLevel);
    }

    // The marker a reader that knows no lists shows: the bullet, or the item's number, and a tab.
    void writeListText(const QTextBlock& block, const QTextList& list) {
        const QTextListFormat::Style style = list.format().style();
        // A numbered item shows the number Qt itself gives the item, with its prefix and suffix.
        const QString marker =
            numberingOf(style) == RtfNumbering::kBullet ? bulletOf(style) : list.itemText(block);
        out_.append("{\\listtext\\pard\\plain");
        writeCharacterFormat(block.charFormat());
        appendEscaped(out_, marker);
        out_.append("\\tab}");
    }

    void writeParagraphFormat(const QTextBlock& block) {
        const QTextBlockFormat format = block.blockFormat();
        const QTextList* list = block.textList();
        out_.append("\\pard");
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        // Centre is tested first, so a format holding both the centre and justify bits is written
        // centred.
        if (alignment & Qt::AlignHCenter) {
            out_.append("\\qc");
        } else if (alignment & Qt::AlignJustify) {
            out_.append("\\qj");
        } else if (alignment & Qt::AlignRight) {
            out_.append("\\qr");
        } else {
            out_.append("\\ql");
        }
        // Zero values are left out, since RTF takes zero for each of these when absent.
        const auto number = [this](const char* word, int value) {
            if (value != 0) {
                out_.append('\\').append(word).append(QByteArray::number(value));
            }
        };
        // In a list the marker hangs in the indent of the item's level, before the paragraph's own indents.
        const int level = list ? levelOf(*list) : 0;
        const int listIndent = list ? (level + 1) * RtfListLayout::kLevelIndent : 0;
        const int hang = list ? RtfListLayout::kMarkerHang : 0;
        // Example: a 20 px left margin on a level-1 list item gives 300 + 2 × kLevelIndent twips,
        // and the first line hangs kMarkerHang twips left of that.
        number("li", twips(format.leftMargin()) + listIndent);
        number("ri", twips(format.rightMargin()));
        number("fi", twips(format.textIndent()) - hang);
        number("sb", twips(format.topMargin()));
        number("sa", twips(format.bottomMargin()));
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // lineHeight is a percentage and 240 is one line, so 150 becomes \sl360 with \slmult1.
            out_.append("\\sl").append(QByteArray::number(qRound(format.lineHeight() * 240 / 100)));
            out_.append("\\slmult1");
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl makes the line height exact; the positive one below makes it a
            // minimum.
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
        if (list) {
            // Each list was numbered in collectTables(), so value() finds it; + 1 matches the \ls
            // of the override table.
            out_.append("\\ls").append(QByteArray::number(listNumbers_.value(list) + 1));
            out_.append("\\ilvl").append(QByteArray::number(level));
        }
    }

    void writeCharacterFormat(const QTextCharFormat& format) {
        // Every family was collected beforehand, so indexOf finds it.
        out_.append("\\f").append(QByteArray::number(fonts_.indexOf(familyOf(format))));
        // With no point size the text is taken as 12 pt, written in half-points as \fs24; the
        // value never falls below 2.
        const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12.0;
        out_.append("\\fs").append(QByteArray::number(qMax(2, qRound(points * 2))));
        // Weights from DemiBold up count as bold.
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
            // The same colour index is written as shading, background and highlight.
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
        // The trailing space ends the last control word, so text that follows is not read as part
        // of it.
        out_.append(' ');
    }

    // A table inside a cell is written as paragraphs of the outer cell: RTF readers differ too much on
    // nested tables.
    static QTextTable* outerTable(const QTextBlock& block) {
        QTextTable* found = nullptr;
        // found is overwritten on the way up, so the outermost table wins and a nested table's
        // blocks are written as paragraphs of the enclosing cell.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                found = table;
            }
        }
        return found;
    }

    // The empty block Qt keeps before a table that starts the document, between tables and after one that
    // ends it: no paragraph of the note.
    static bool isSpacer(const QTextBlock& block) {
        // length() counts the block separator, so <= 1 means the block holds no text.
        return block.blockFormat().boolProperty(BodyProperty::TableSpacer) && block.length() <= 1;
    }

    // Each row is defined before its cells (\trowd ... \cellx), each cell's paragraphs are marked \intbl,
    // the last one ended by \cell, and \row ends the row. Columns without a width of their own share the
    // page's width and are marked as fitting their contents.
    void writeTable(const QTextTable& table) {
        const QTextTableFormat format = table.format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const int columns = table.columns();
        // Fitted columns share kPageTextWidth evenly: 640 px is 9600 twips, so three columns get
        // 3200 each.
        const int fitted = twips(kPageTextWidth) / std::max(1, columns);
        for (int row = 0; row < table.rows(); ++row) {
            out_.append("\\trowd\\trgaph60\\trleft0");
            if (row < format.headerRowCount()) {
                out_.append("\\trhdr");
            }
            int right = 0;
            for (int column = 0; column < columns; ++column) {
                // value() gives a default, variable QTextLength past the constraints the format
                // lists, so such columns are fitted.
                const QTextLength width = widths.value(column);
                const bool fixed = width.type() == QTextLength::FixedLength && width.rawValue() > 0;
                const int cell = fixed ? twips(width.rawValue()) : fitted;
                // \cellx takes the cell's right edge, so the widths add up: a fixed 100 px column,
                // then a fitted one of three, give \cellx1500 and \cellx4700.
                right += cell;
                out_.append("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                            "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");
                if (fixed) {
                    // \clftsWidth3 gives the width in twips; \clftsWidth1 leaves it automatic.
                    out_.append("\\clftsWidth3\\clwWidth").append(QByteArray::number(cell));
                } else {
                    out_.append("\\clftsWidth1");
                }
                out_.append("\\cellx").append(QByteArray::number(right));
            }
            out_.append('\n');
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                // A cell spanning several is written where it starts; the cells it covers stay empty.
                if (cell.row() != row || cell.column() != column) {
                    out_.append("\\pard\\intbl\\cell\n");
                    continue;
                }
                // Writing runs from the cell's first block to its last; each block but the last
                // ends in \par, and the last ends in \cell, which closes the cell.
                const QTextBlock last = document_.findBlock(cell.lastPosition());
                for (QTextBlock block = document_.findBlock(cell.firstPosition()); block.isValid();
                     block = block.next()) {
                    writeBlock(block, true, block == last ? "\\cell" : "\\par");
                    if (block == last) {
                        break;
                    }
                }
            }
            out_.append("\\row\n");
        }
    }

    void writeBlock(const QTextBlock& block, bool inTable, const char* end) {
        const QTextBlockFormat format = block.blockFormat();
        writeParagraphFormat(block);
        if (inTable) {
            out_.append("\\intbl");
        }
        // The marker comes after the paragraph's own format, as word processors write it, so that readers
        // know the paragraph (and its table cell) it marks.
        if (const QTextList* list = block.textList()) {
            writeListText(block, *list);
        }
        if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            // The rule's width is taken in pixels, held to 1..100 and written in twips.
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
            // The braces keep this character format from reaching the paragraphs after it.
            out_.append('{');
            writeCharacterFormat(block.charFormat());
            out_.append(end).append("}\n");
            return;
        }
        out_.append(end).append('\n');
    }

    // Writes one fragment; false when it holds nothing RTF can carry.
    bool writeFragment(const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            bool wrote = false;
            // A fragment of repeated identical image characters holds one picture per character.
            for (int i = 0; i < fragment.length(); ++i) {
                wrote = writePicture(format.toImageFormat()) || wrote;
            }
            return wrote;
        }
        // A check-point is a bookmark, the named place word processors know; its tag, which in-note links
        // name, goes before it in a group of ours that other readers skip. It holds no text.
        if (format.objectType() == kCheckpointObject) {
            const QString name = format.anchorNames().value(0);
            for (int i = 0; i < fragment.length(); ++i) {
                out_.append("{\\*\\zkanchortag ");
                appendEscaped(out_, format.stringProperty(BodyProperty::ObjectTag));
                out_.append("}{\\*\\bkmkstart ");
                appendEscaped(out_, name);
                out_.append("}{\\*\\bkmkend ");
                appendEscaped(out_, name);
                out_.append('}');
            }
            // Returning false lets a paragraph that holds only check-points still get the
            // empty-paragraph format.
            return false;
        }
        QString text = fragment.text();
        text.remove(QChar::ObjectReplacementCharacter);
        // A fragment made only of object markers writes nothing.
        if (text.isEmpty()) {
            return false;
        }
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (!href.isEmpty()) {
            out_.append("{\\field{\\*\\fldinst HYPERLINK \"");
            QString target = href;
            // A quote would end the field's quoted target, so it is written as %22.
            target.replace(QLatin1Char('"'), QStringLiteral("%22"));
            appendEscaped(out_, target);
            out_.append("\"}{\\fldrslt");
        }
        out_.append('{');
        writeCharacterFormat(format);
        appendEscaped(out_, text);
        out_.append('}');
        if (!href.isEmpty()) {
            // Closes the \fldrslt group and then the \field group.
            out_.append("}}");
        }
        return true;
    }

    PictureData pictureData(const QTextImageFormat& format) const {
        PictureData data;
        // Bytes are looked for first in the picture map under the resource's key, then as a
        // byte-array resource of the document.
        QByteArray bytes = pictures_.value(pictureKeyOfResource(format.name()));
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (bytes.isEmpty() && resource.userType() == QMetaType::QByteArray) {
            bytes = resource.toByteArray();
        }
        if (!bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            const QByteArray kind = reader.format();
            // PNG and JPEG are written as their own bytes, unchanged; anything else is decoded
            // below and saved again as PNG, keeping the default pngblip kind.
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
        // With no image at all the bytes stay empty, and writePicture() then writes nothing.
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
        // The shown size comes from the format when it sets one, otherwise from the picture: a 200
        // px wide picture shown at 100 gives \picw200 and \picwgoal1500.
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
    // One RTF list: the Qt list format chosen for each level, and the level the list started at,
    // whose slot is always set.
    struct OutList {
        int firstLevel = 0;
        std::array<std::optional<QTextListFormat>, RtfListLayout::kDeepestLevel + 1> levels;
    };
    QList<OutList> lists_;
    QHash<const QTextList*, int> listNumbers_; // index into lists_
    int chain_ = -1;                           // the list the last paragraph belonged to
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document, const PictureMap& pictures) {
    // Each call builds a fresh Writer, so no fonts, colours or lists carry over between documents.
    return Writer(document, pictures).run();
}

QByteArray RtfWriter::writeBody(const Body& body, const PictureMap& pictures) {
    QTextDocument document;
    // The document is filled from the body with the same pictures, then written like any other.
    BodyDocument::fill(document, body, pictures);
    return write(document, pictures);
}

Status RtfWriter::writeFile(const QString& path, const QTextDocument& document, const PictureMap& pictures) {
    return DurableFile::write(path, write(document, pictures));
}

} // namespace zk
