#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRect>

class QPainter;

namespace zk {

struct CaptureSettings;

// A colour in the platform encoding (low byte red, then green, blue); invalid for a system colour (top bit
// set), which the tool has no table for.
QColor colourFromPlatform(qint32 value);

// The pen and brush that draw the selection and highlight rectangles, from the settings' border width,
// colour, line type (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid inside the frame)
// and fill colour. A system colour as border colour draws red; as fill colour it means no fill.
class SelectionPen {
public:
    explicit SelectionPen(const CaptureSettings& settings);

    bool drawsOutline() const { return pen_.style() != Qt::NoPen; }
    bool fills() const { return brush_.style() != Qt::NoBrush; }
    const QPen& pen() const { return pen_; }
    const QBrush& brush() const { return brush_; }
    // The rectangle the outline runs along: `frame` itself, or inset by half the width for the inside style,
    // so a wide outline stays within the frame.
    QRect outlineRect(const QRect& frame) const;

    // Draws the rectangle so that each pixel becomes NOT(pixel XOR colour): drawing it twice restores what
    // was there.
    void drawInverted(QPainter& painter, const QRect& frame) const;

private:
    QPen pen_;
    QBrush brush_;
    bool inside_ = false;
};

} // namespace zk
