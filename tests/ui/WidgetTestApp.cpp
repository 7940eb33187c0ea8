#include "WidgetTestApp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace zk::test {

QApplication& widgetApp() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

void onNextModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(&widgetApp());
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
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

// The application object must outlive every widget and input device and go before the program's static
// objects do, so it lives on main's stack rather than in a function-local static.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
