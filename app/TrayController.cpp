/*
 * Wraps a QSystemTrayIcon that this object owns, showing the program icon and the menu passed in.
 * The icon does not own that menu, so the menu must outlive the controller.
 */
#include "app/TrayController.h"

#include "app/ActionIcons.h"

#include <QMenu>

namespace zk {

TrayController::TrayController(QMenu& menu, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(programIcon(), this)) {
    icon_->setObjectName(QStringLiteral("TrayIcon1"));
    icon_->setContextMenu(&menu);
    // Only a Trigger activation emits clicked(); double, middle and context clicks are not passed
    // on.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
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

} // namespace zk
