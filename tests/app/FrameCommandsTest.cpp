// The frame's own commands in the real main window: the banner, the help and home pages, and the tray click,
// the last in a real X11 session with a window manager (openbox), which keeps the stacking order.
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/FadeBanner.h"
#include "app/WindowStacking.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace zk;

namespace {

bool windowManagerRunning() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(10000) && xprop.readAllStandardOutput().contains("window id");
}

// Shows a top-level window and waits until the window manager has framed and placed it.
bool showManaged(QWidget& window, const QRect& frame) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.move(frame.topLeft());
    window.resize(frame.size());
    return QTest::qWaitFor(
        [&window, &frame]() -> bool { return window.frameGeometry().topLeft() == frame.topLeft(); }, 10000);
}

} // namespace

class FrameCommandsTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void theBannerOpensItsFileInTheProgramFolderFromAnyCurrentFolder();
    void helpAndHomePageOpenTheAddressesOfTheLanguageFile();
    void aTrayClickHidesAnUncoveredWindowEvenWhenItIsNotActive();
    void aTrayClickBringsACoveredWindowForward();

private:
    void clickTray();
    bool inTray() const { return !window_->isVisible() || window_->isMinimized(); }

    QProcess windowManager_;
};

void FrameCommandsTest::initTestCase() {
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);
}

void FrameCommandsTest::cleanupTestCase() {
    windowManager_.kill();
    windowManager_.waitForFinished();
}

void FrameCommandsTest::init() {
    QVERIFY(prepareFolder());
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorNoteBook_ENLCD.SEK")));
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Readme EN.txt")));
    QVERIFY(startWindow());
}

void FrameCommandsTest::cleanup() {
    tearDown();
}

void FrameCommandsTest::clickTray() {
    auto* icon = window_->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    QVERIFY(icon);
    Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
}

// The English banner names the English read-me; a program started from another folder still finds it.
void FrameCommandsTest::theBannerOpensItsFileInTheProgramFolderFromAnyCurrentFolder() {
    QVERIFY(showWindow());
    // The first show starts the intro and the weekly update check; only what the click opens counts here.
    platform_->shellCalls.clear();
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QTest::mouseClick(window_->findChild<FadeBanner*>(), Qt::LeftButton);
    QVERIFY(QDir::setCurrent(started));
    QCOMPARE(platform_->shellCalls.size(), 1);
    QCOMPARE(platform_->shellCalls.at(0).file, programDir() + QStringLiteral("Readme EN.txt"));
    QVERIFY(QFile::exists(platform_->shellCalls.at(0).file));
    QCOMPARE(dialogs_.questions().size(), 0);
}

void FrameCommandsTest::helpAndHomePageOpenTheAddressesOfTheLanguageFile() {
    const QString languageFile = folder_->filePath(QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    const struct {
        ActionName command;
        QByteArray key;
    } cases[] = {{actions::AHelp, "Help"}, {actions::AHpage, "Home"}};
    for (const auto& c : cases) {
        const QString address = QStringLiteral("https://zelkor.test/") + QString::fromLatin1(c.key);
        const QByteArray original = test::readBytes(languageFile);
        platform_->shellCalls.clear();

        // The shipped file leaves the addresses to the release.
        window_->action(c.command)->trigger();
        QVERIFY(platform_->shellCalls.isEmpty());
        QCOMPARE(dialogs_.questions().last().text, QStringLiteral("No address is set for this page."));

        QByteArray set = original;
        set.replace("\n" + c.key + "=\n", "\n" + c.key + "=" + address.toLatin1() + "\n");
        QVERIFY(test::writeBytes(languageFile, set));
        const qsizetype asked = dialogs_.questions().size();
        window_->action(c.command)->trigger();
        QCOMPARE(platform_->shellCalls.size(), 1);
        QCOMPARE(platform_->shellCalls.at(0).file, address);
        QCOMPARE(dialogs_.questions().size(), asked);

        // A desktop without a browser: the user hears why nothing opened.
        platform_->shellResult = ShellNoAssociation;
        window_->action(c.command)->trigger();
        platform_->shellResult = ShellOk;
        QCOMPARE(dialogs_.questions().last().text,
                 QStringLiteral("No program on this system opens this file or address:\n\n") + address);
        QVERIFY(test::writeBytes(languageFile, original));
    }
}

// Another program's window is active but lies elsewhere on the screen: nothing hides the main window, so the
// click puts it away; the next one brings it back.
void FrameCommandsTest::aTrayClickHidesAnUncoveredWindowEvenWhenItIsNotActive() {
    QVERIFY(showManaged(*window_, QRect(20, 20, 900, 600)));
    QWidget other;
    QVERIFY(showManaged(other, QRect(1100, 650, 300, 200)));
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!window_->isActiveWindow());
    // The window manager lists and stacks the windows a moment after they show.
    QTRY_COMPARE(isWindowCovered(*window_), std::optional<bool>(false));

    clickTray();
    QTRY_VERIFY(inTray());
    clickTray();
    QTRY_VERIFY(!inTray());
}

// A window over part of the main window: the click raises the main window instead of putting it away.
void FrameCommandsTest::aTrayClickBringsACoveredWindowForward() {
    QVERIFY(showManaged(*window_, QRect(20, 20, 900, 600)));
    QWidget other;
    QVERIFY(showManaged(other, QRect(700, 400, 400, 300)));
    other.raise();
    other.activateWindow();
    QTRY_COMPARE(isWindowCovered(*window_), std::optional<bool>(true));

    clickTray();
    QTRY_COMPARE(isWindowCovered(*window_), std::optional<bool>(false));
    QVERIFY(!inTray());
    // Now in front, the next click puts it away.
    clickTray();
    QTRY_VERIFY(inTray());
}

QTEST_MAIN(FrameCommandsTest)
#include "FrameCommandsTest.moc"
