/*
 * Builds the pen and brush for selection rectangles from the capture settings and draws them so
 * that a second drawing undoes the first. Border colour, width and line type set the pen; the fill
 * colour sets the brush only when the settings ask for a fill.
 */
#include "capture/tool/SelectionPen.h"

#include "capture/model/CaptureSettings.h"

#include <QPainter>

namespace zk {

QColor colourFromPlatform(qint32 value) {
    // A negative value has the top bit set, which marks a system colour, so the result is an
    // invalid QColor.
    if (value < 0)
        return {};
    const auto bits = static_cast<quint32>(value);
    // Example: 0x00804020 gives red 32, green 64, blue 128.
    return QColor(int(bits & 0xff), int((bits >> 8) & 0xff), int((bits >> 16) & 0xff));
}

SelectionPen::SelectionPen(const CaptureSettings& settings) {
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    // A line type outside 0–6 falls back to 1, the dashed line.
    const int type = settings.lineType >= 0 && settings.lineType <= 6 ? settings.lineType : 1;
    QColor colour = colourFromPlatform(settings.borderColour);
    if (!colour.isValid())
        colour = Qt::red;
    pen_ = QPen(colour, settings.borderWidth, styles[type], Qt::FlatCap, Qt::MiterJoin);
    // A width of zero or less draws no outline whatever the line type.
    if (settings.borderWidth <= 0)
        pen_.setStyle(Qt::NoPen);
    inside_ = type == 6;
    if (const QColor fill = colourFromPlatform(settings.fillColour); settings.fills() && fill.isValid())
        brush_ = QBrush(fill);
}

QRect SelectionPen::outlineRect(const QRect& frame) const {
    if (!inside_)
        return frame;
    // Example: a pen 5 wide insets the outline by 2 on each side.
    const int inset = pen_.width() / 2;
    return frame.adjusted(inset, inset, -inset, -inset);
}

void SelectionPen::drawInverted(QPainter& painter, const QRect& frame) const {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    if (fills())
        painter.fillRect(frame, brush_);
    if (drawsOutline()) {
        painter.setPen(pen_);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outlineRect(frame));
    }
    painter.restore();
}

} // namespace zk
