#include "capture/tool/CaptureWindow.h"

#include "capture/tool/RectangleOverlay.h"
#include "capture/tool/WebPageCapture.h"
#include "capture/tool/WindowPicker.h"
#include "capture/tool/X11Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace zk {

namespace {

// The clipboard's picture, or a null image when it holds none.
QImage clipboardPicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData());
}

} // namespace

QImage grabWholeScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
}

CaptureWindow::CaptureWindow(const CaptureSettings& settings, QString captureCode)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), settings_(settings),
      pen_(settings), delivery_(settings), code_(std::move(captureCode).trimmed()) {
    setObjectName(QStringLiteral("Capvane"));
    setGeometry(-300, 0, 243, 61);
    // The screen as it was when the tool started goes onto the clipboard at once; the rectangle and
    // whole-screen modes take it from there.
    if (const QImage screen = grabWholeScreen(); !screen.isNull())
        QGuiApplication::clipboard()->setImage(screen);

    dispatchTimer_.setSingleShot(true);
    dispatchTimer_.setInterval(100);
    connect(&dispatchTimer_, &QTimer::timeout, this, &CaptureWindow::dispatch);
    connect(&delivery_, &PictureDelivery::delivered, this, &CaptureWindow::pictureDelivered);
}

bool CaptureWindow::event(QEvent* event) {
    // This window gets activated again when a capture window hides, as the picker does during its drag; that
    // must not start a second capture beside the open one.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && !delivered_ &&
        openCapture_.isNull())
        dispatchTimer_.start();
    return QWidget::event(event);
}

void CaptureWindow::dispatch() {
    if (code_.isEmpty()) {
        QCoreApplication::quit();
        return;
    }
    if (code_ == QLatin1String("1"))
        captureRectangle();
    else if (code_ == QLatin1String("2"))
        captureCurrentWindow();
    else if (code_ == QLatin1String("3"))
        captureWholeScreen();
    else if (code_ == QLatin1String("4"))
        capturePickedWindow();
    else if (code_ == QLatin1String("5"))
        captureWebPage();
}

void CaptureWindow::captureRectangle() {
    const QImage screen = clipboardPicture();
    if (screen.isNull())
        return;
    auto* overlay = new RectangleOverlay(screen, pen_, delivery_);
    openCapture_ = overlay;
    connect(overlay, &QObject::destroyed, this, [this]() -> void {
        if (!delivered_)
            dispatchTimer_.start();
    });
    overlay->show();
    overlay->raise();
    overlay->activateWindow();
}

void CaptureWindow::captureCurrentWindow() {
    hide();
    // Gives the user two seconds to bring the window to capture to the front.
    for (int pass = 0; pass < 200; ++pass) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    if (!X11Desktop::available())
        return;
    X11Desktop desktop;
    const auto top = desktop.topOrdinaryWindow({quint32(winId())});
    if (!top)
        return;
    desktop.bringToFront(top->id);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = top->rect;
    delivery_.deliver(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage());
}

void CaptureWindow::captureWholeScreen() {
    const QImage screen = clipboardPicture();
    if (!screen.isNull())
        delivery_.deliver(screen.copy());
}

void CaptureWindow::capturePickedWindow() {
    // Not exec(): the picker hides itself during the drag, and hiding ends a dialog's own event loop.
    auto* picker = new WindowPicker(pen_, delivery_);
    openCapture_ = picker;
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::finished, this, [this]() -> void {
        if (!delivered_)
            QCoreApplication::quit();
    });
    picker->show();
}

void CaptureWindow::captureWebPage() {
    auto* window = new WebPageCapture(delivery_);
    openCapture_ = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, this, [this]() -> void {
        if (!delivered_)
            QCoreApplication::quit();
    });
    window->show();
}

void CaptureWindow::pictureDelivered() {
    delivered_ = true;
    dispatchTimer_.stop();
    hide();
    serveClipboardUntilTaken();
}

} // namespace zk
