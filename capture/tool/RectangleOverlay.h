#pragma once

#include "capture/tool/SelectionPen.h"

#include <QImage>
#include <QWidget>

namespace zk {

class PictureDelivery;

// The rectangle mode's overlay: the frozen screen picture, full screen, on which the user drags a
// rectangle. Releasing the mouse closes it; a drag of some height hands that part of the picture over.
// Escape ends the tool without a capture: the overlay covers the whole screen and comes back after every
// click that selects nothing, so the user needs a way out.
class RectangleOverlay : public QWidget {
    Q_OBJECT

public:
    RectangleOverlay(const QImage& frozenScreen, const SelectionPen& pen, PictureDelivery& delivery);

    // The part of the frozen picture between the two corners (from the smaller x and y, width and height
    // the absolute differences); a drag without height gives nothing.
    static QImage regionOf(const QImage& picture, QPoint start, QPoint current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void captureRegion();
    QRect selection() const;

    QImage frozen_;
    SelectionPen pen_;
    PictureDelivery& delivery_;
    QPoint start_;
    QPoint current_;
    bool dragging_ = false;
};

} // namespace zk
