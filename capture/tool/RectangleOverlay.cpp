/*
 * Shows the frozen screen picture in a full-screen frameless window on which the user drags a
 * rectangle. A press starts the drag, each move repaints only the band around the old and new
 * rectangles, and the paint draws the frozen picture with the rectangle inverted over it. Release
 * closes the window, then copies the dragged part and hands it to PictureDelivery; Escape quits
 * the application instead.
 */
#include "capture/tool/RectangleOverlay.h"

#include "capture/tool/CaptureCursor.h"
#include "capture/tool/PictureDelivery.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zk {

RectangleOverlay::RectangleOverlay(const QImage& frozenScreen, const SelectionPen& pen,
                                   PictureDelivery& delivery)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      frozen_(frozenScreen), pen_(pen), delivery_(delivery) {
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent covers every exposed pixel with the frozen picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowModality(Qt::ApplicationModal);
    setCursor(captureCursor());
    // The window is sized in device-independent pixels: a 3840×2160 picture at ratio 2 gives a
    // 1920×1080 window.
    setGeometry(QRect(QPoint(0, 0), frozen_.deviceIndependentSize().toSize()));
}

QImage RectangleOverlay::regionOf(const QImage& picture, QPoint start, QPoint current) {
    // A drag without height returns a null image, which captureRegion does not deliver.
    if (start.y() == current.y())
        return {};
    // Example: start (50,80) and current (20,30) give the area x 20, y 30, width 30, height 50.
    const QRect area(qMin(start.x(), current.x()), qMin(start.y(), current.y()),
                     qAbs(current.x() - start.x()), qAbs(current.y() - start.y()));
    return picture.copy(area);
}

QRect RectangleOverlay::selection() const {
    // normalized flips a rectangle dragged up or to the left so its width and height are positive.
    return QRect(start_, current_).normalized();
}

void RectangleOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), frozen_, event->rect());
    if (dragging_ && start_ != current_)
        pen_.drawInverted(painter, selection());
}

void RectangleOverlay::mousePressEvent(QMouseEvent* event) {
    dragging_ = true;
    start_ = current_ = event->position().toPoint();
}

void RectangleOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    // The outline can reach past the selection by up to its width, so the repaint band grows by
    // the pen width plus 2 on each side to erase and redraw it whole.
    const int margin = pen_.pen().width() + 2;
    const QRect before = selection().adjusted(-margin, -margin, margin, margin);
    current_ = event->position().toPoint();
    update(before.united(selection().adjusted(-margin, -margin, margin, margin)));
}

void RectangleOverlay::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDragging = dragging_;
    if (wasDragging) {
        current_ = event->position().toPoint();
        dragging_ = false;
    }
    // With WA_DeleteOnClose, close schedules deletion instead of deleting at once, so
    // captureRegion can still read the members.
    close();
    if (wasDragging)
        captureRegion();
}

void RectangleOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The overlay bypasses the window manager, which would otherwise hand it the keyboard.
    grabKeyboard();
}

void RectangleOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The keyboard grab is released before quitting so it does not outlive the overlay.
        releaseKeyboard();
        QCoreApplication::quit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RectangleOverlay::captureRegion() {
    const QImage region = regionOf(frozen_, start_, current_);
    if (!region.isNull())
        delivery_.deliver(region);
}

} // namespace zk
