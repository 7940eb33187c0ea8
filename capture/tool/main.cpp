#include "capture/handoff/CaptureHandoff.h"
#include "capture/model/CaptureSettings.h"
#include "capture/tool/CaptureWindow.h"
#include "capture/tool/X11Desktop.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy ends before it shows a window or touches the clipboard.
    zk::InstanceLock lock(QLatin1String(zk::CaptureHandoff::toolLockName), zk::systemPlatform());
    if (!lock.tryLock())
        return 0;

    if (!zk::X11Desktop::available()) {
        QMessageBox::warning(
            nullptr, QStringLiteral("Capvane30"),
            QStringLiteral("Screen capture needs an X11 session. This desktop session (%1) does "
                           "not let programs read the screen; log in with an X11 session "
                           "(\"GNOME on Xorg\") or start the tool with QT_QPA_PLATFORM=xcb.")
                .arg(QGuiApplication::platformName()));
        return 1;
    }

    const auto settings =
        zk::CaptureSettings::load(zk::CaptureSettings::pathBeside(QApplication::applicationFilePath()));
    zk::CaptureWindow window(settings, QApplication::arguments().value(1));
    window.show();
    return QApplication::exec();
}
