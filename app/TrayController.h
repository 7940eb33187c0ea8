#pragma once

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace zk {

// The tray icon of the note program: its menu `PopupMenuTR` on the right button, and a left click reported
// for the window to come forward or go away.
class TrayController : public QObject {
    Q_OBJECT

public:
    TrayController(QMenu& menu, QObject* parent);

    // Whether the desktop shows tray icons at all; without one the window is minimised instead of hidden.
    bool isAvailable() const;
    void setVisible(bool visible);
    void setToolTip(const QString& text);

Q_SIGNALS:
    void clicked();

private:
    QSystemTrayIcon* icon_;
};

} // namespace zk
