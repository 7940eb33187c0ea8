/*
 * Draws a followed document's text in colours readable on a dark page by adding layout formats
 * instead of changing the document. DarkPageColours::follow stores the page and text colours as
 * document properties, connects to contentsChange and shifts every block; contentsChanged then
 * shifts only the edited blocks again. shiftedColours reads those properties back for one block,
 * so it returns nothing for a document that is not followed. shift merges those ranges with the
 * formats others put on the layout, keeping the others' formats after its own. Only one document
 * is followed at a time, and following another first clears the previous one's properties and
 * shifted formats.
 */
#include "editor/window/DarkPageColours.h"

#include "editor/ReadableColours.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace zk {

namespace {

// Below this a page counts as dark; the looks use the same line for their windows.
constexpr double kDarkPage = 0.3;
// The page and text colours a document is drawn for ride on the document, where the search marks find them
// too; they are no part of what is saved.
constexpr const char* kPageColour = "zkDarkPage";
constexpr const char* kTextColour = "zkDarkPageText";

// A page with a relative luminance of 0.2 counts as dark; one at 0.3 or above does not.
bool isDark(const QColor& page) {
    return relativeLuminance(page) < kDarkPage;
}

// Gradients, textures and an empty brush give an invalid colour, so only flat colours count as a
// stored text colour, a highlight or shading.
QColor solidColour(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

// Picks what the block's text stands on. The paragraph's own shading comes first, then the shading
// of the table cell that holds it, and otherwise the page. A cell with a non-solid background
// falls through to the page.
QColor behindBlock(const QTextBlock& block, const QColor& page) {
    if (const QColor shaded = solidColour(block.blockFormat().background()); shaded.isValid()) {
        return shaded;
    }
    if (const QTextTable* table = QTextCursor(block).currentTable()) {
        const QTextTableCell cell = table->cellAt(block.position());
        if (const QColor shaded = solidColour(cell.format().background()); shaded.isValid()) {
            return shaded;
        }
    }
    return page;
}

} // namespace

QList<QTextLayout::FormatRange> shiftedColours(const QTextBlock& block) {
    QList<QTextLayout::FormatRange> ranges;
    const QTextDocument* document = block.document();
    const QColor page = document ? document->property(kPageColour).value<QColor>() : QColor();
    const QColor text = document ? document->property(kTextColour).value<QColor>() : QColor();
    // follow sets both properties only for a dark page, so a light page or an unfollowed document
    // gives no ranges and the stored colours are drawn.
    if (!page.isValid() || !text.isValid()) {
        return ranges;
    }
    const QColor behind = behindBlock(block, page);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // Each fragment is a run of one character format; pictures are skipped because they have
        // no text colour to shift.
        if (!fragment.isValid() || format.isImageFormat()) {
            continue;
        }
        const QColor stored = solidColour(format.foreground());
        // Text without a stored colour is judged as if it were drawn in the page's text colour.
        const QColor drawn = stored.isValid() ? stored : text;
        // A highlight too close to the page to be seen is drawn lighter; the text reads against it.
        const QColor highlight = solidColour(format.background());
        const QColor shownHighlight =
            highlight.isValid() ? readableColour(highlight, behind, highlight, kVisibleContrast) : QColor();
        const QColor shown = readableColour(drawn, highlight.isValid() ? shownHighlight : behind, text);
        // A fragment whose colours stay as they are gets no range, so a block drawn as stored
        // carries only others' formats.
        if (shown == drawn && shownHighlight == highlight) {
            continue;
        }
        QTextLayout::FormatRange range;
        // Ranges are relative to the block: a fragment at document position 120 in a block that
        // starts at 100 gets start 20.
        range.start = fragment.position() - block.position();
        range.length = fragment.length();
        range.format.setForeground(shown);
        // The background is set only when the highlight was changed; otherwise the range leaves
        // the stored highlight to be drawn.
        if (shownHighlight != highlight) {
            range.format.setBackground(shownHighlight);
        }
        // The mark lets shift drop this range the next time it recomputes the block, instead of
        // stacking old colours.
        range.format.setProperty(kShiftedColourProperty, true);
        ranges.append(range);
    }
    return ranges;
}

DarkPageColours::DarkPageColours(QObject* parent) : QObject(parent) {}

bool DarkPageColours::follows(const QTextDocument* document, const QColor& page, const QColor& text) const {
    // On a light page nothing should be followed, so the answer is yes only when no document is
    // followed at all. On a dark page it must be the same document carrying the same two colours.
    if (!isDark(page)) {
        return document_ == nullptr;
    }
    return document_ == document && document->property(kPageColour).value<QColor>() == page &&
           document->property(kTextColour).value<QColor>() == text;
}

void DarkPageColours::follow(QTextDocument* document, const QColor& page, const QColor& text) {
    if (follows(document, page, text)) {
        return;
    }
    // The previous document is released first. document_ is cleared and its properties are emptied
    // before shift runs, so shiftedColours returns nothing for it and its shifted formats are
    // removed. Disconnecting stops its edits from being shifted again.
    if (document_) {
        disconnect(watching_);
        QTextDocument& previous = *document_;
        document_ = nullptr;
        previous.setProperty(kPageColour, QVariant());
        previous.setProperty(kTextColour, QVariant());
        shift(previous, previous.begin(), previous.lastBlock());
    }
    // For a light page or no document, nothing is followed afterwards, which is what follows
    // expects for a light page.
    if (!isDark(page) || document == nullptr) {
        return;
    }
    document_ = document;
    document->setProperty(kPageColour, page);
    document->setProperty(kTextColour, text);
    watching_ = connect(document, &QTextDocument::contentsChange, this, &DarkPageColours::contentsChanged);
    shift(*document, document->begin(), document->lastBlock());
}

// `from + added` is where the inserted text ends: typing 5 characters at position 40 reshifts the
// blocks holding positions 40 to 45. Removed text leaves no blocks of its own to redo. A position
// past the end falls back to the first or last block.
void DarkPageColours::contentsChanged(int from, int /*removed*/, int added) {
    if (!document_) {
        return;
    }
    const QTextBlock first = document_->findBlock(from);
    const QTextBlock last = document_->findBlock(from + added);
    shift(*document_, first.isValid() ? first : document_->begin(),
          last.isValid() ? last : document_->lastBlock());
}

void DarkPageColours::shift(QTextDocument& document, QTextBlock first, const QTextBlock& last) {
    if (!first.isValid() || !last.isValid()) {
        return;
    }
    const int start = first.position();
    // Walks by block number up to `last`. `first` is a copy, so advancing it leaves the caller's
    // block alone.
    for (; first.isValid() && first.blockNumber() <= last.blockNumber(); first = first.next()) {
        QList<QTextLayout::FormatRange> ranges = shiftedColours(first);
        // What others draw over the layout comes after the shift, so a search mark's own colour wins.
        for (const QTextLayout::FormatRange& range : first.layout()->formats()) {
            // Formats marked as shifted are this object's own from the previous pass and are
            // replaced by the fresh ranges.
            if (!range.format.hasProperty(kShiftedColourProperty)) {
                ranges.append(range);
            }
        }
        // The formats are set only when they differ, so unchanged blocks are not touched.
        if (ranges != first.layout()->formats()) {
            first.layout()->setFormats(ranges);
        }
    }
    // A single dirty range covers the start of the first block to the end of the last. For
    // example, blocks starting at 10 and at 50, with the last 20 characters long, mark 60
    // characters from 10.
    document.markContentsDirty(start, last.position() + last.length() - start);
}

} // namespace zk
