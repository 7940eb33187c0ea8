#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTextBrowser>
#include <QtTest>

class UpdaterWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasTheFixedLayoutAndStaysHiddenUntilShown() {
        zk::UpdaterWindow window;
        QCOMPARE(window.size(), QSize(500, 447));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.caption(), QStringLiteral("TesmarSoftUp"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Image1"))->size(), QSize(500, 80));
        QCOMPARE(window.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"))->size(), QSize(500, 276));
        window.showOnTop();
        QVERIFY(window.isVisible());
    }

    void showsProgressAndCaption() {
        zk::UpdaterWindow window;
        window.setDownloadProgress(200, 50);
        window.setUnpackProgress(140);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value(), 25);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge2"))->value(), 100);
        window.setDownloadProgress(-1, 50);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value(), 0);
        window.setCaption(QString());
        QCOMPARE(window.caption(), QString());
        window.showText(QStringLiteral("<b>not markup</b>"));
        QCOMPARE(window.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"))->toPlainText(),
                 QStringLiteral("<b>not markup</b>"));
    }

    void draggingTheBannerMovesTheWindow() {
        zk::UpdaterWindow window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* banner = window.findChild<QLabel*>(QStringLiteral("Image1"));
        const QPoint start = window.frameGeometry().topLeft() + QPoint(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(banner, &press);
        QMouseEvent drag(QEvent::MouseMove, QPointF(20, 20), QPointF(start + QPoint(30, 40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(banner, &drag);
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(130, 140));
    }
};

QTEST_MAIN(UpdaterWindowTest)
#include "UpdaterWindowTest.moc"
