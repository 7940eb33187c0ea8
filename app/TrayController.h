#pragma once

#include <QObject>
#include <QSystemTrayIcon>

namespace zk {

class MainWindow;

// The tray icon of the note program: its menu `PopupMenuTR` on the right button, and a left click that
// restores the window from the tray, brings a hidden-behind window to the front, or puts a window in front
// away into the tray.
class TrayController : public QObject {
    Q_OBJECT

public:
    explicit TrayController(MainWindow& window);

    // Whether the desktop shows tray icons at all; without one the window is minimised instead of hidden.
    bool isAvailable() const;
    void setVisible(bool visible);
    void setToolTip(const QString& text);

    void TrayIcon1Click();

private:
    MainWindow& window_;
    QSystemTrayIcon* icon_;
};

} // namespace zk
