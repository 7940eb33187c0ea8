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

QColor solidColour(const QBrush& brush) {
    return brush.style() == Qt::SolidPattern ? brush.color() : QColor();
}

} // namespace

DarkPageColours::DarkPageColours(QObject* parent) : QSyntaxHighlighter(parent) {}

bool DarkPageColours::follows(const QTextDocument* document, const QColor& page, const QColor& text) const {
    const bool dark = relativeLuminance(page) < kDarkPage;
    if (document != this->document()) {
        return !dark;
    }
    return dark == dark_ && (!dark || (page == page_ && text == text_));
}

void DarkPageColours::follow(QTextDocument* document, const QColor& page, const QColor& text) {
    if (follows(document, page, text)) {
        return;
    }
    page_ = page;
    text_ = text;
    dark_ = relativeLuminance(page) < kDarkPage;
    if (document != this->document()) {
        setDocument(document);
    }
    rehighlight();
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

void DarkPageColours::highlightBlock(const QString& /*text*/) {
    if (!dark_) {
        return;
    }
    const QTextBlock block = currentBlock();
    const QColor behind = behindBlock(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!fragment.isValid() || format.isImageFormat()) {
            continue;
        }
        const QColor stored = solidColour(format.foreground());
        const QColor highlight = solidColour(format.background());
        const QColor shown = readableColour(stored.isValid() ? stored : text_,
                                            highlight.isValid() ? highlight : behind, text_);
        if (shown != (stored.isValid() ? stored : text_)) {
            QTextCharFormat drawn;
            drawn.setForeground(shown);
            setFormat(fragment.position() - block.position(), fragment.length(), drawn);
        }
    }
}

} // namespace zk
