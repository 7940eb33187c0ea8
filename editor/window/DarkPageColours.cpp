#include "editor/window/DarkPageColours.h"

#include "editor/ReadableColours.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

namespace zk {

namespace {

// Below this a page counts as dark; the looks use the same line for their windows.
constexpr double kDarkPage = 0.3;

bool isDark(const QColor& page) {
    return relativeLuminance(page) < kDarkPage;
}

QColor solidColour(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

} // namespace

DarkPageColours::DarkPageColours(QObject* parent) : QObject(parent) {}

bool DarkPageColours::follows(const QTextDocument* document, const QColor& page, const QColor& text) const {
    if (!isDark(page)) {
        return document_ == nullptr;
    }
    return document_ == document && page == page_ && text == text_;
}

void DarkPageColours::follow(QTextDocument* document, const QColor& page, const QColor& text) {
    if (follows(document, page, text)) {
        return;
    }
    if (document_) {
        disconnect(watching_);
        QTextDocument& previous = *document_;
        document_ = nullptr;
        dark_ = false;
        shift(previous, previous.begin(), previous.lastBlock());
    }
    page_ = page;
    text_ = text;
    dark_ = isDark(page);
    if (!dark_ || document == nullptr) {
        return;
    }
    document_ = document;
    watching_ = connect(document, &QTextDocument::contentsChange, this, &DarkPageColours::contentsChanged);
    shift(*document, document->begin(), document->lastBlock());
}

void DarkPageColours::contentsChanged(int from, int /*removed*/, int added) {
    if (!document_) {
        return;
    }
    const QTextBlock first = document_->findBlock(from);
    const QTextBlock last = document_->findBlock(from + added);
    shift(*document_, first.isValid() ? first : document_->begin(),
          last.isValid() ? last : document_->lastBlock());
}

void DarkPageColours::shift(QTextDocument& document, QTextBlock first, const QTextBlock& last) const {
    if (!first.isValid() || !last.isValid()) {
        return;
    }
    const int start = first.position();
    for (; first.isValid() && first.blockNumber() <= last.blockNumber(); first = first.next()) {
        shiftBlock(first);
    }
    document.markContentsDirty(start, last.position() + last.length() - start);
}

QColor DarkPageColours::behindBlock(const QTextBlock& block) const {
    if (const QColor shaded = solidColour(block.blockFormat().background()); shaded.isValid()) {
        return shaded;
    }
    if (const QTextTable* table = QTextCursor(block).currentTable()) {
        const QTextTableCell cell = table->cellAt(block.position());
        if (const QColor shaded = solidColour(cell.format().background()); shaded.isValid()) {
            return shaded;
        }
    }
    return page_;
}

void DarkPageColours::shiftBlock(const QTextBlock& block) const {
    QList<QTextLayout::FormatRange> ranges;
    if (dark_) {
        const QColor behind = behindBlock(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!fragment.isValid() || format.isImageFormat()) {
                continue;
            }
            const QColor stored = solidColour(format.foreground());
            const QColor highlight = solidColour(format.background());
            const QColor drawn = stored.isValid() ? stored : text_;
            const QColor shown = readableColour(drawn, highlight.isValid() ? highlight : behind, text_);
            if (shown != drawn) {
                QTextLayout::FormatRange range;
                range.start = fragment.position() - block.position();
                range.length = fragment.length();
                range.format.setForeground(shown);
                range.format.setProperty(kShiftedColourProperty, true);
                ranges.append(range);
            }
        }
    }
    // What others draw over the layout comes after the shift, so a search mark's own colour wins.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (!range.format.hasProperty(kShiftedColourProperty)) {
            ranges.append(range);
        }
    }
    if (ranges != block.layout()->formats()) {
        block.layout()->setFormats(ranges);
    }
}

} // namespace zk
