#include "capture/tool/CaptureCursor.h"

#include <QPainter>
#include <QPixmap>

namespace zk {

QCursor captureCursor() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A white line beside each black one keeps the cross visible on dark and light screens alike.
    for (const auto& [colour, offset] : {std::pair{QColor(Qt::white), 1}, std::pair{QColor(Qt::black), 0}}) {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(5 + offset, 2, 5 + offset, 22);
        painter.drawLine(0, 12 + offset, 11, 12 + offset);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(70, 70, 70));
    painter.drawRoundedRect(QRect(14, 18, 14, 10), 2, 2);
    painter.drawRect(QRect(17, 16, 5, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(21, 23), 3, 3);
    painter.end();
    return QCursor(picture, 5, 12);
}

} // namespace zk
