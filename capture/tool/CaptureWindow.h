#pragma once

#include "capture/model/CaptureSettings.h"
#include "capture/tool/PictureDelivery.h"
#include "capture/tool/SelectionPen.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zk {

// The tool's main window: off screen, always on top, no taskbar entry. It puts a picture of the whole screen
// on the clipboard as it is created, and each time it is shown or activated runs the capture its command
// line asks for ("1" rectangle, "2" current window, "3" whole screen, "4" picked window, "5" web page).
class CaptureWindow : public QWidget {
    Q_OBJECT

public:
    CaptureWindow(const CaptureSettings& settings, QString captureCode);

protected:
    bool event(QEvent* event) override;

private:
    void dispatch();
    void captureRectangle();
    void captureCurrentWindow();
    void captureWholeScreen();
    void capturePickedWindow();
    void captureWebPage();
    void pictureDelivered();

    CaptureSettings settings_;
    SelectionPen pen_;
    PictureDelivery delivery_;
    QString code_;
    QTimer dispatchTimer_;
    // The rectangle overlay, window picker or web page window while it is open.
    QPointer<QWidget> openCapture_;
    bool delivered_ = false;
};

// The picture of the whole primary screen, as the tool's first act puts it on the clipboard.
QImage grabWholeScreen();

} // namespace zk
