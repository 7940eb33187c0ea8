/*
 * A four-pixel strip that repaints as the pointer enters, leaves or presses it and emits clicked()
 * on a left-button release.
 */
#include "speech/window/ToolStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace zk {

ToolStrip::ToolStrip(QWidget* parent) : QWidget(parent) {
    setFixedWidth(4);
    setCursor(Qt::PointingHandCursor);
}

void ToolStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour = pressed_ ? QColor(128, 0, 0) : hovered_ ? QColor(Qt::red) : QColor(Qt::black);
    painter.fillRect(rect(), colour);
}

void ToolStrip::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void ToolStrip::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void ToolStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    update();
}

void ToolStrip::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release that follows a press here, with the pointer still inside, clicks, so dragging
    // off the strip before releasing cancels.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    update();
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace zk
