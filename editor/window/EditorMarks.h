#pragma once

#include <QColor>

class QPainter;
class QRectF;
class QTextDocument;

namespace zk {

// The colour check-points are drawn in, as the style sheet names it.
inline const QColor kCheckpointColor{0, 255, 0};
// The colour of the dashed line that shows where a page break starts a new page.
inline const QColor kPageBreakColor{128, 128, 128};

// Draws what the editor shows but the text does not: a lime flag at every check-point and a dashed line
// across `width` above every paragraph that starts a new page, so both can be found, moved to and removed.
// `painter` is in document coordinates; only the part of the document inside `visible` is looked at.
void drawEditorMarks(QPainter& painter, const QTextDocument& document, const QRectF& visible, qreal width);

} // namespace zk
