/*
 * Gives the widget tests the running application and a way to act inside a modal dialog. A 10 ms
 * timer, parented to the application, polls for the active modal widget until one appears or 30
 * seconds pass.
 */
#include "WidgetTestApp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace zk::test {

QApplication& widgetApp() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

void onNextModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(&widgetApp());
    const QDeadlineTimer deadline(30000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        // At the deadline with no modal shown, the action is dropped, and the caller's own
        // expectations then fail.
        if (!modal)
            return;
        act(modal);
        QTimer::singleShot(3000, &widgetApp(), [dialog = QPointer<QDialog>(qobject_cast<QDialog*>(modal))] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
    });
    poll->start(10);
}

} // namespace zk::test
