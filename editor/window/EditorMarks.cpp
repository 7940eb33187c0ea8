/*
 * Paints marks that exist only on screen over a text document: a dashed line at the top of each
 * paragraph whose format asks for a page break before it, and a small flag at each character whose
 * format carries the check-point object type. Only blocks whose boxes meet the visible rectangle
 * are looked at.
 */
#include "editor/window/EditorMarks.h"

#include "editor/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace zk {

namespace {

void drawCheckpoint(QPainter& painter, const QTextBlock& block, const QRectF& box, int offset) {
    // A block not yet laid out gives no valid line, and then no flag is drawn.
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    if (!line.isValid()) {
        return;
    }
    const qreal x = qRound(box.x() + line.cursorToX(offset));
    const qreal top = qRound(box.y() + line.y());
    // The pole is at least 8 pixels tall, even on a shorter line.
    const qreal height = qMax<qreal>(line.height(), 8);
    // A pole the height of the line with a flag at its top: wide enough to be seen beside any letter.
    painter.fillRect(QRectF(x, top, 1, height), kCheckpointColor);
    painter.fillRect(QRectF(x + 1, top, 5, 4), kCheckpointColor);
}

void drawPageBreak(QPainter& painter, const QRectF& box, qreal width) {
    QPen pen(kPageBreakColor);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    painter.setPen(pen);
    // The half pixel puts the 1-pixel dashed pen exactly on a pixel row.
    const qreal y = qRound(box.top()) + 0.5;
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

} // namespace

void drawEditorMarks(QPainter& painter, const QTextDocument& document, const QRectF& visible, qreal width) {
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    // A fuzzy hit gives the nearest position; a negative result is raised to 0 below, so drawing
    // then starts at the first block.
    const int first = layout->hitTest(visible.topLeft(), Qt::FuzzyHit);
    painter.save();
    for (QTextBlock block = document.findBlock(qMax(first, 0)); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > visible.bottom()) {
            break;
        }
        if (box.bottom() < visible.top()) {
            continue;
        }
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            drawPageBreak(painter, box, width);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != kCheckpointObject) {
                continue;
            }
            for (int i = 0; i < fragment.length(); ++i) {
                // Offsets are relative to the block: a fragment at document position 120, two
                // characters long, in a block starting at 100 gets flags at offsets 20 and 21.
                drawCheckpoint(painter, block, box, fragment.position() + i - block.position());
            }
        }
    }
    painter.restore();
}

} // namespace zk
