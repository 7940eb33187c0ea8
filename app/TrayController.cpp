#include "app/TrayController.h"

#include "app/ActionIcons.h"
#include "app/MainWindow.h"

#include <QMenu>

namespace zk {

TrayController::TrayController(MainWindow& window)
    : QObject(&window), window_(window), icon_(new QSystemTrayIcon(programIcon(), this)) {
    icon_->setObjectName(QStringLiteral("TrayIcon1"));
    icon_->setContextMenu(window.menus().trayPopup);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });
}

bool TrayController::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::setVisible(bool visible) {
    icon_->setVisible(visible);
}

void TrayController::setToolTip(const QString& text) {
    icon_->setToolTip(text);
}

void TrayController::TrayIcon1Click() {
    if (window_.state().inTray || !window_.isVisible() || window_.isMinimized()) {
        window_.restoreFromTray();
    } else if (!window_.isActiveWindow()) {
        // Partly hidden behind other windows: a click brings it forward rather than away.
        window_.raise();
        window_.activateWindow();
    } else {
        window_.minimiseToTray();
    }
}

} // namespace zk
