#pragma once

#include "capture/tool/SelectionPen.h"
#include "capture/tool/X11Desktop.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QLabel;

namespace zk {

class PictureDelivery;

// The window picker: the user drags the hand picture onto a window or control; the one under the pointer is
// outlined while the drag goes on, and captured when the button is released.
class WindowPicker : public QDialog {
    Q_OBJECT

public:
    WindowPicker(const SelectionPen& pen, PictureDelivery& delivery);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startPicking();
    // Follows the pointer while the button is held; the pointer is the whole screen's during the drag, so
    // its state is read from the display rather than from events to this dialog.
    void followPointer();
    void finishPicking();
    void toggleHighlight();

    SelectionPen pen_;
    PictureDelivery& delivery_;
    X11Desktop desktop_;
    QLabel* hand_ = nullptr;
    QTimer follow_;
    QRect ownBounds_;
    std::optional<X11Desktop::Window> underPointer_;
    std::optional<X11Desktop::Window> highlighted_;
    bool dragging_ = false;
};

} // namespace zk
