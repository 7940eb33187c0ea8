/*
 * Lets the user drag the hand picture out of the dialog onto another window, which is then
 * captured. A press on the hand label starts picking: the X pointer is grabbed and a 15 ms timer
 * polls the display. Each tick hides the dialog if still shown, finds the window under the pointer
 * and moves an inverted frame onto it. When the button is found released, the frame is erased,
 * that screen area is grabbed and delivered, and the dialog closes.
 */
#include "capture/tool/WindowPicker.h"

#include "capture/tool/PictureDelivery.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace zk {

namespace {

// A drawn hand: palm, four fingers with the first one raised higher, and a thumb on the left.
QPixmap handPicture() {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(255, 224, 189));
    painter.drawRoundedRect(QRectF(9, 18, 22, 18), 5, 5);
    for (int finger = 0; finger < 4; ++finger)
        painter.drawRoundedRect(QRectF(10 + finger * 5.2, finger == 0 ? 3 : 11, 5, 16), 2.5, 2.5);
    painter.drawRoundedRect(QRectF(3, 20, 9, 5), 2.5, 2.5);
    return picture;
}

} // namespace

WindowPicker::WindowPicker(const SelectionPen& pen, PictureDelivery& delivery)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint), pen_(pen),
      delivery_(delivery) {
    setObjectName(QStringLiteral("seeClass"));
    setWindowTitle(QStringLiteral("抓取类窗口图像"));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    hand_ = new QLabel(panel);
    hand_->setObjectName(QStringLiteral("hand"));
    hand_->setPixmap(handPicture());
    hand_->setFixedSize(44, 44);
    hand_->setAlignment(Qt::AlignCenter);
    // The filter lets a press on the label itself start the drag.
    hand_->installEventFilter(this);
    panelLayout->addWidget(hand_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addWidget(new QLabel(QStringLiteral("请拖动此小手图标到您想抓取的类窗口上。"), this));
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    follow_.setInterval(15);
    connect(&follow_, &QTimer::timeout, this, &WindowPicker::followPointer);
}

bool WindowPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hand_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        startPicking();
        // Returning true consumes the press so the label does not handle it too.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WindowPicker::startPicking() {
    underPointer_.reset();
    highlighted_.reset();
    // The dialog's frame is recorded before it hides, so no window is highlighted while the
    // pointer is still over the spot where the dialog was.
    ownBounds_ = frameGeometry();
    dragging_ = true;
    // The label shows no picture while dragging; finishPicking puts it back.
    hand_->setPixmap(QPixmap());
    desktop_.grabPointer();
    follow_.start();
}

void WindowPicker::followPointer() {
    if (!dragging_)
        return;
    // The pointer is grabbed, so the button state comes from the display, not from events.
    if (!desktop_.leftButtonDown()) {
        finishPicking();
        return;
    }
    if (isVisible()) {
        // sync waits until the server has handled the hide, so the dialog itself cannot be found
        // under the pointer.
        hide();
        desktop_.sync();
    }
    underPointer_ = desktop_.windowUnderPointer();
    // Staying on the already highlighted window draws nothing, so its frame is not toggled off and
    // on at every tick.
    if (!underPointer_ || ownBounds_.contains(desktop_.pointerPosition()) ||
        (highlighted_ && highlighted_->id == underPointer_->id))
        return;
    // Drawing the inverted frame again restores the old window's pixels before the new one is
    // framed.
    if (highlighted_)
        toggleHighlight();
    highlighted_ = underPointer_;
    toggleHighlight();
}

void WindowPicker::toggleHighlight() {
    desktop_.drawInvertedFrame(highlighted_->rect, pen_);
}

void WindowPicker::finishPicking() {
    follow_.stop();
    desktop_.releasePointer();
    if (highlighted_) {
        // The frame is erased before the grab so it is not in the captured picture.
        toggleHighlight();
        const QRect area = highlighted_->rect;
        // Window id 0 grabs the area of the whole screen given in screen coordinates, which is
        // where the highlight rectangle lies.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            delivery_.deliver(
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage());
    }
    dragging_ = false;
    hand_->setPixmap(handPicture());
    // The dialog closes as accepted even when no window was highlighted and nothing was delivered.
    done(QDialog::Accepted);
}

} // namespace zk
