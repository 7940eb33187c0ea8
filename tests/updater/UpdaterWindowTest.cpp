/*
 * Checks UpdaterWindow as a Qt Test case with real widgets, finding each part by its object name.
 * It covers the fixed layout, progress and caption handling, plain text, loading the description
 * page over the test HTTP server, the text shown when the page cannot be fetched, and moving the
 * window by its banner. Links the window hands to the desktop are caught by OpenedLinks, which is
 * registered as the URL handler for http and file.
 */
#include "updater/UpdaterWindow.h"

#include "UpdaterFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

// Stands in for the user's browser: records the addresses the window hands to the desktop.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    // Every address handed to open, in order.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class UpdaterWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasTheFixedLayoutAndStaysHiddenUntilShown() {
        zk::UpdaterWindow window;
        // The window has a fixed 500 by 447 size, a 500 by 80 banner and a 500 by 276 page area.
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
        // 50 of 200 shows as 25. The unpack value 140 is held at 100, and a negative total shows
        // 0.
        window.setDownloadProgress(200, 50);
        window.setUnpackProgress(140);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value(), 25);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge2"))->value(), 100);
        window.setDownloadProgress(-1, 50);
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("Gauge1"))->value(), 0);
        window.setCaption(QString());
        QCOMPARE(window.caption(), QString());
        // showText shows its argument as plain text, so the tags stay as characters.
        window.showText(QStringLiteral("<b>not markup</b>"));
        QCOMPARE(window.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"))->toPlainText(),
                 QStringLiteral("<b>not markup</b>"));
    }

    void descriptionPageIsFetchedAndShownWithItsLinksOpenedOutside() {
        QTemporaryDir served;
        QVERIFY(served.isValid());
        zk::test::writeBytes(served.filePath(QStringLiteral("news.html")),
                             "<html><head><meta charset=\"utf-8\"></head><body><h1>V0.23</h1>"
                             "<p><b>\xe6\x96\xb0</b> faster search. <a href=\"details.html\">Details</a> "
                             "<a href=\"file:///etc/passwd\">local</a></p></body></html>");
        zk::test::HttpServer server(served.path());
        QVERIFY(server.running());
        OpenedLinks links;
        // While registered, the http and file handlers send every desktop open to links.open.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &links, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &links, "open");

        zk::UpdaterWindow window;
        window.showPage(QUrl(server.base() + QStringLiteral("/news.html")));
        auto* page = window.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
        QVERIFY(page->toPlainText().contains(QStringLiteral("V0.23")));
        QVERIFY(page->toPlainText().contains(QStringLiteral("新 faster search.")));
        // Block 1 is the paragraph after the heading. Stepping one character puts the cursor after
        // the first, bold character, whose format charFormat then reports.
        QTextCursor bold(page->document()->findBlockByNumber(1));
        bold.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!page->toPlainText().contains(QStringLiteral("<b>")));

        // The relative link is resolved against the page address. The file link is never passed
        // on, so only one address ends up in opened.
        Q_EMIT page->anchorClicked(QUrl(QStringLiteral("details.html")));
        Q_EMIT page->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        // Unregistered before the comparison, so a failing QCOMPARE does not leave this object
        // registered as a handler.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(links.opened, QList<QUrl>{QUrl(server.base() + QStringLiteral("/details.html"))});
        // The window still shows the description, not the linked page.
        QVERIFY(page->toPlainText().contains(QStringLiteral("V0.23")));
    }

    // The address stays to open in the browser, under it the sentence in the user's language; why the page
    // did not arrive goes to the log in English.
    void pageThatDoesNotArriveLeavesItsAddressAndSaysWhy() {
        QTemporaryDir served;
        QVERIFY(served.isValid());
        zk::test::HttpServer server(served.path());
        QVERIFY(server.running());
        const QString missing = server.base() + QStringLiteral("/missing.html");
        const QString plain = QStringLiteral("http://example.com/news.html");
        // A missing page on the test server and a plain http page each leave the address first,
        // then the failure text.
        for (const QString& address : {missing, plain}) {
            zk::UpdaterWindow window;
            window.setPageFailureText(QStringLiteral("The description could not be opened."));
            // The test fails unless the window logs a warning matching 404 for the missing page,
            // or HTTPS for the plain address.
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(address == missing ? QStringLiteral("404") : QStringLiteral("HTTPS")));
            window.showPage(QUrl(address));
            const QString shown =
                window.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"))->toPlainText();
            QVERIFY2(shown.startsWith(address), qPrintable(shown));
            QVERIFY2(shown.contains(QStringLiteral("The description could not be opened.")),
                     qPrintable(shown));
        }
    }

    void draggingTheBannerMovesTheWindow() {
        zk::UpdaterWindow window;
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* banner = window.findChild<QLabel*>(QStringLiteral("Image1"));
        // Pressing at 20,20 in the banner and moving 30 right and 40 down should move the window
        // from 100,100 to 130,140.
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

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(UpdaterWindowTest)
#include "UpdaterWindowTest.moc"
