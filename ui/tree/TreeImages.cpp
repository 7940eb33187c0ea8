/*
 * Draws the four node pictures as vector paths on a 16-unit grid and keeps them as icons for later
 * calls. treeImage finds the icon's slot in a static array by the enum's value. The first call for
 * a slot paints the picture twice, at scale 1 and at scale 2. Each pixmap carries a matching
 * device pixel ratio, so the icon picks the sharper one on a dense screen. Every later call
 * returns the stored icon.
 */
#include "ui/tree/TreeImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace zk {

namespace {

// The logical edge of each picture; draw multiplies it by the scale, so scale 2 gives a 32 by 32
// pixmap.
constexpr int kSide = 16;

// The back with its tab is filled first and the front panel over it, so the front hides the lower
// part of the back; coordinates ending in .5 centre the one-unit pen on a pixel row.
void drawFolder(QPainter& p, bool open) {
    const QColor edge(0xA0, 0x6E, 0x12);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(QColor(0xF2, 0xC2, 0x4E));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xFF, 0xDB, 0x7A));
    QPainterPath front;
    if (open) {
        // The lid tilts forward so the folder reads as open at a glance.
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.0, 13.5);
        front.lineTo(1.0, 13.5);
    } else {
        front.moveTo(1.5, 6.5);
        front.lineTo(14.5, 6.5);
        front.lineTo(14.5, 13.5);
        front.lineTo(1.5, 13.5);
    }
    front.closeSubpath();
    p.drawPath(front);
}

void drawSheet(QPainter& p, bool written) {
    const QColor edge(0x5A, 0x6B, 0x80);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(written ? QColor(0xE3, 0xF0, 0xFF) : QColor(Qt::white));
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
    p.setPen(QPen(written ? QColor(0x1E, 0x5A, 0xC8) : QColor(0xA8, 0xB4, 0xC2), 1.0));
    // y takes 7.5, 9.5 and 11.5; 13.5 fails the test, so three lines of writing are drawn.
    for (double y = 7.5; y < 13.0; y += 2.0) {
        p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
    }
}

// Scaling the painter lets the shapes be written once in 16-unit coordinates, and
// setDevicePixelRatio makes a 32-pixel pixmap lay out as 16 logical pixels.
QPixmap draw(TreeImage which, int scale) {
    QPixmap pixmap(kSide * scale, kSide * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    switch (which) {
    case TreeImage::Expanded:
        drawFolder(p, true);
        break;
    case TreeImage::Collapsed:
        drawFolder(p, false);
        break;
    case TreeImage::Leaf:
        drawSheet(p, false);
        break;
    case TreeImage::LeafSelected:
        drawSheet(p, true);
        break;
    }
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QIcon treeImage(TreeImage which) {
    // Indexed by the enum's value, so the four enumerators must keep the values 0 to 3; a null
    // icon marks a slot not drawn yet.
    static std::array<QIcon, 4> icons;
    QIcon& icon = icons[static_cast<size_t>(which)];
    if (icon.isNull()) {
        icon.addPixmap(draw(which, 1));
        icon.addPixmap(draw(which, 2));
    }
    return icon;
}

} // namespace zk
