// Runs the real capture tool in a real X11 session (Xvfb with a window manager) and compares what it puts on
// the clipboard with an independent grab of the screen.
#include "capture/handoff/CaptureHandoff.h"
#include "platform/Platform.h"
#include "tests/support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// The output of a helper program run to its end, the test's own windows served meanwhile. One that hangs
// is ended after a minute and gives what it wrote.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(20000))
        return {};
    const QDeadlineTimer deadline(60000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForFinished(20);
        QCoreApplication::processEvents();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAllStandardOutput();
}

void xdotool(const QString& arguments) {
    run(QStringLiteral("xdotool"), arguments.split(QLatin1Char(' ')));
}

// The visible windows called `title`, by id; searched again and again by callers, because a search fails as
// a whole when some window goes away meanwhile.
QStringList visibleWindows(const QString& title) {
    const QByteArray found =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
            .trimmed();
    return found.isEmpty() ? QStringList() : QString::fromLatin1(found).split(QLatin1Char('\n'));
}

// The window that has the keyboard, as the X server sees it.
QString focusedWindow() {
    return QString::fromLatin1(
        run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).trimmed());
}

// A window's place on the screen, its frame left out.
QRect windowGeometry(const QString& window) {
    const QString shell = QString::fromLatin1(run(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}));
    QRect geometry;
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value);
    }
    return geometry;
}

// The rectangle mode's overlay, once it covers the screen and has the keyboard; empty before.
QString focusedOverlay() {
    const QString focused = focusedWindow();
    return windowGeometry(focused).size() == QGuiApplication::primaryScreen()->size() ? focused : QString();
}

// The top-most window the window manager keeps, by its number.
quint64 topManagedWindow() {
    const QByteArray stacking =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    return stacking.mid(stacking.lastIndexOf(' ') + 1).trimmed().toULongLong(nullptr, 16);
}

bool windowManagerRunning() {
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains("window id");
}

// Puts text on the clipboard and waits until it reads back: xclip hands the selection to a helper that may
// take it over after xclip itself has ended.
bool putTextOnClipboard(const QByteArray& text) {
    run(QStringLiteral("bash"),
        {QStringLiteral("-c"),
         QStringLiteral("printf %1 | xclip -selection clipboard").arg(QString::fromLatin1(text))});
    return QTest::qWaitFor(
        [&text]() -> bool {
            return run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                 QStringLiteral("-o")}) == text;
        },
        10000);
}

QImage clipboardPicture() {
    return QImage::fromData(run(QStringLiteral("xclip"),
                                {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                 QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")}))
        .convertToFormat(QImage::Format_RGB32);
}

QImage screenGrab() {
    return QImage::fromData(run(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}))
        .convertToFormat(QImage::Format_RGB32);
}

const QString pickerTitle = QStringLiteral("抓取类窗口图像");
const QString webPageTitle = QStringLiteral("抓取网页图像");

// The window id of a window of the tool once the window manager has taken it in: placed, framed and mapped
// it, so that it stays where a click goes. Empty when it does not come up.
QString managedToolWindow(const QString& title) {
    QString window;
    const bool shown = QTest::qWaitFor(
        [&]() -> bool {
            window = visibleWindows(title).value(0);
            return !window.isEmpty() &&
                   run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")})
                       .contains("Normal");
        },
        20000);
    return shown ? window : QString();
}

// The middle of the picker's hand as the screen shows it, found by the hand's skin colour inside `dialog`;
// a null point while it is not shown.
QPoint handOnScreen(const QString& dialog) {
    const QRect area = windowGeometry(dialog);
    const QImage screen = screenGrab().copy(area);
    QPoint sum;
    int found = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixelColor(x, y) == QColor(255, 224, 189)) {
                sum += QPoint(x, y);
                ++found;
            }
        }
    }
    return found > 0 ? area.topLeft() + sum / found : QPoint();
}

// Whether two pictures show the same colours; the alpha channel and the image format do not matter.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

// A plain coloured top-level window, to be managed (and framed) by the window manager.
std::unique_ptr<QWidget> colouredWindow(const QColor& colour, const QRect& geometry) {
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    return window;
}

// Shows `window` and waits until it is on the screen. A window shown while the window manager is still
// starting can stay unmapped for good (its request is lost), so one not taken in after a while is shown
// again.
bool showManaged(QWidget& window) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        window.show();
        if (QTest::qWaitForWindowExposed(&window, 5000))
            return true;
        window.hide();
    }
    return false;
}

} // namespace

class ToolSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void wholeScreenServesTheClipboardUntilTaken();
    void currentWindowIsTheTopMostOrdinaryWindow();
    void pickedWindowIsTheOneUnderTheRelease();
    void pickReleasedOverNoWindowDeliversNothing();
    void rectangleIsTheDraggedArea();
    void tooSmallRectangleKeepsTheToolWaiting();
    void escapeEndsTheRectangleMode();
    void widthLimitShrinksThePicture();
    void secondCopyEndsAtOnce();
    void withoutCodeTheToolEnds();
    void captureCommandReplacesARunningTool();
    void webPageIsStitchedWithItsBandsInPlace();
    void tooLargeWebPageIsRefusedWithAMessage();

private:
    QProcess* startTool(const QString& code);
    bool pictureTaken(QSize notSize);
    bool waitForPicture(QSize notSize, int timeoutMs);
    void writeSettings(const QByteArray& text);
    QString openWebPage(const QByteArray& html, const QColor& top);
    bool captureUntil(const QString& window, const std::function<bool()>& answered);

    zk::test::ProgramFolder programDir_;
    QTemporaryDir runtimeDir_;
    QProcess windowManager_;
    QString tool_;
    std::vector<std::unique_ptr<QProcess>> tools_;
    std::unique_ptr<QWidget> red_;
    std::unique_ptr<QWidget> green_;
    QImage lastPicture_;
};

void ToolSessionTest::initTestCase() {
    QVERIFY(programDir_.isValid() && runtimeDir_.isValid());
    QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
    // The browser's sandbox refuses to run as root, which test machines often are.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRunning(), 20000);

    QVERIFY(programDir_.copyFromBuild(QStringLiteral("Language/Capvane2ZR.cmd")));
    tool_ = programDir_.filePath(QStringLiteral("Language/Capvane2ZR.cmd"));

    red_ = colouredWindow(QColor(200, 30, 30), QRect(100, 120, 300, 200));
    green_ = colouredWindow(QColor(30, 180, 60), QRect(700, 300, 260, 180));
    QVERIFY(showManaged(*red_));
    QVERIFY(showManaged(*green_));
}

void ToolSessionTest::cleanupTestCase() {
    windowManager_.kill();
    windowManager_.waitForFinished();
}

void ToolSessionTest::init() {
    QFile::remove(programDir_.filePath(QStringLiteral("Language/Capvane2ZR.ini")));
    // Makes every capture distinguishable from the clipboard's previous content.
    QVERIFY(putTextOnClipboard("start"));
}

void ToolSessionTest::cleanup() {
    for (auto& process : tools_) {
        process->kill();
        process->waitForFinished();
    }
    tools_.clear();
    while (zk::systemPlatform().killProcessByName(QStringLiteral("Capvane2ZR.cmd")))
        QTest::qWait(50);
    // A test that failed in the middle of a drag leaves the button down for the next one.
    xdotool(QStringLiteral("mouseup 1"));
}

QProcess* ToolSessionTest::startTool(const QString& code) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(tool_, {code});
    process->waitForStarted();
    tools_.push_back(std::move(process));
    return tools_.back().get();
}

// Whether the clipboard holds a picture that is not `notSize` (a null size accepts any picture).
bool ToolSessionTest::pictureTaken(QSize notSize) {
    lastPicture_ = clipboardPicture();
    return !lastPicture_.isNull() && lastPicture_.size() != notSize;
}

bool ToolSessionTest::waitForPicture(QSize notSize, int timeoutMs) {
    return QTest::qWaitFor([this, notSize]() -> bool { return pictureTaken(notSize); }, timeoutMs);
}

void ToolSessionTest::writeSettings(const QByteArray& text) {
    QFile file(programDir_.filePath(QStringLiteral("Language/Capvane2ZR.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void ToolSessionTest::wholeScreenServesTheClipboardUntilTaken() {
    QProcess* tool = startTool(QStringLiteral("3"));
    QVERIFY(waitForPicture({}, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(samePixels(clipboardPicture(), screenGrab()), 10000);
    // Time is what is checked here: the tool stays to serve the clipboard.
    QVERIFY(!tool->waitForFinished(500));

    QVERIFY(putTextOnClipboard("other"));
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 10000);
}

void ToolSessionTest::currentWindowIsTheTopMostOrdinaryWindow() {
    green_->raise();
    green_->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(topManagedWindow(), quint64(green_->winId()), 10000);
    const QRect frame = green_->frameGeometry();
    startTool(QStringLiteral("2"));
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 20000));
    QCOMPARE(lastPicture_.size(), frame.size());
    QVERIFY(samePixels(lastPicture_, screenGrab().copy(frame)));
    QCOMPARE(lastPicture_.pixelColor(frame.width() / 2, frame.height() - 20), QColor(30, 180, 60));
}

void ToolSessionTest::pickedWindowIsTheOneUnderTheRelease() {
    QProcess* tool = startTool(QStringLiteral("4"));
    QVERIFY(waitForPicture({}, 20000));
    const QString dialog = managedToolWindow(pickerTitle);
    QVERIFY(!dialog.isEmpty());
    const QRect target = red_->geometry();
    const QImage unmarked = screenGrab().copy(target);
    QPoint hand;
    QTRY_VERIFY_WITH_TIMEOUT(!(hand = handOnScreen(dialog)).isNull(), 20000);
    xdotool(QStringLiteral("mousemove --sync %1 %2").arg(hand.x()).arg(hand.y()));
    xdotool(QStringLiteral("mousedown 1"));
    // The picker hides once it follows the pointer, which it reads on a timer.
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(pickerTitle).contains(dialog), 20000);
    for (const QPoint& step : {QPoint(600, 600), QPoint(300, 250), target.center()})
        xdotool(QStringLiteral("mousemove --sync %1 %2").arg(step.x()).arg(step.y()));
    // The release picks the window the picker last marked on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(screenGrab().copy(target) != unmarked, 10000);
    xdotool(QStringLiteral("mouseup 1"));
    // The tool's start-up grab of the whole screen may still be on the clipboard; wait for the picked one.
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 20000));
    QCOMPARE(lastPicture_.size(), target.size());
    QVERIFY(samePixels(lastPicture_, screenGrab().copy(target)));
    QCOMPARE(lastPicture_.pixelColor(5, 5), QColor(200, 30, 30));
    QVERIFY(!tool->waitForFinished(300));
}

void ToolSessionTest::pickReleasedOverNoWindowDeliversNothing() {
    QProcess* tool = startTool(QStringLiteral("4"));
    const QString dialog = managedToolWindow(pickerTitle);
    QVERIFY(!dialog.isEmpty());
    const QImage atStart = clipboardPicture();
    QPoint hand;
    QTRY_VERIFY_WITH_TIMEOUT(!(hand = handOnScreen(dialog)).isNull(), 20000);
    xdotool(QStringLiteral("mousemove --sync %1 %2").arg(hand.x()).arg(hand.y()));
    xdotool(QStringLiteral("mousedown 1"));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows(pickerTitle).contains(dialog), 20000);
    xdotool(QStringLiteral("mousemove --sync 1500 900"));
    xdotool(QStringLiteral("mouseup 1"));
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 10000);
    QCOMPARE(tool->exitCode(), 0);
    QVERIFY(atStart.isNull() || atStart.size() == QGuiApplication::primaryScreen()->size());
}

void ToolSessionTest::rectangleIsTheDraggedArea() {
    startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 20000));
    const QImage before = screenGrab();
    QTRY_VERIFY_WITH_TIMEOUT(!focusedOverlay().isEmpty(), 20000);
    xdotool(QStringLiteral("mousemove 420 330"));
    xdotool(QStringLiteral("mousedown 1"));
    xdotool(QStringLiteral("mousemove 300 200"));
    xdotool(QStringLiteral("mousemove 150 140"));
    xdotool(QStringLiteral("mouseup 1"));
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 20000));
    QVERIFY(samePixels(lastPicture_, before.copy(QRect(150, 140, 270, 190))));
}

void ToolSessionTest::tooSmallRectangleKeepsTheToolWaiting() {
    QProcess* tool = startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 20000));
    QString overlay;
    QTRY_VERIFY_WITH_TIMEOUT(!(overlay = focusedOverlay()).isEmpty(), 20000);
    xdotool(QStringLiteral("mousemove 500 500"));
    xdotool(QStringLiteral("mousedown 1"));
    xdotool(QStringLiteral("mousemove 505 560"));
    xdotool(QStringLiteral("mouseup 1"));
    // The release closes the overlay and the tool waits with a new one.
    QTRY_VERIFY_WITH_TIMEOUT(!focusedOverlay().isEmpty() && focusedOverlay() != overlay, 20000);
    QCOMPARE(clipboardPicture().size(), QGuiApplication::primaryScreen()->size());
    QCOMPARE(tool->state(), QProcess::Running);
}

void ToolSessionTest::escapeEndsTheRectangleMode() {
    QProcess* tool = startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(!focusedOverlay().isEmpty(), 20000);
    xdotool(QStringLiteral("key Escape"));
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 10000);
    QCOMPARE(tool->exitCode(), 0);
}

void ToolSessionTest::widthLimitShrinksThePicture() {
    writeSettings("[AutoZoom]\nWB=1\nW=820\n[set]\nwav=1\n");
    startTool(QStringLiteral("3"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(waitForPicture(screen, 20000));
    QCOMPARE(lastPicture_.size(),
             QSize(820, screen.height() - (screen.width() - 820) * screen.height() / screen.width()));
}

void ToolSessionTest::secondCopyEndsAtOnce() {
    QProcess* first = startTool(QStringLiteral("9"));
    QVERIFY(waitForPicture({}, 20000));
    QVERIFY(putTextOnClipboard("mine"));
    QProcess* second = startTool(QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(clipboardPicture().isNull());
    QVERIFY(!first->waitForFinished(200));
}

void ToolSessionTest::withoutCodeTheToolEnds() {
    QProcess tool;
    tool.start(tool_, QStringList());
    QVERIFY(tool.waitForFinished(20000));
    QCOMPARE(tool.exitCode(), 0);
}

void ToolSessionTest::captureCommandReplacesARunningTool() {
    QProcess* old = startTool(QStringLiteral("9"));
    QVERIFY(waitForPicture({}, 20000));
    zk::CaptureHandoff handoff(zk::systemPlatform(), programDir_.path());
    QCOMPARE(handoff.start(zk::CaptureCommand::WholeScreen), zk::ShellOk);
    QTRY_COMPARE_WITH_TIMEOUT(old->state(), QProcess::NotRunning, 10000);
    QCOMPARE(old->exitStatus(), QProcess::CrashExit);
    // The handoff starts the new tool without waiting for it.
    QVERIFY(QTest::qWaitFor(
        []() -> bool { return zk::systemPlatform().killProcessByName(QStringLiteral("Capvane2ZR.cmd")); },
        10000));
}

// Starts the web page mode and loads `html` from a local file; returns the window's id once the page shows,
// its colour at the top being `top`, or empty.
QString ToolSessionTest::openWebPage(const QByteArray& html, const QColor& top) {
    const QString page = programDir_.filePath(QStringLiteral("page.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return {};
    file.close();
    startTool(QStringLiteral("5"));
    const QString window = managedToolWindow(webPageTitle);
    if (window.isEmpty())
        return {};
    // The address box lies below the label, 8 pixels from the left edge. The click gives the window the
    // keyboard, and the typing waits for it.
    xdotool(QStringLiteral("mousemove --sync --window %1 300 44 click 1").arg(window));
    if (!QTest::qWaitFor([&window]() -> bool { return focusedWindow() == window; }, 20000))
        return {};
    xdotool(QStringLiteral("type %1").arg(page));
    xdotool(QStringLiteral("key Return"));
    // The page view starts 63 pixels below the window's top.
    const bool shown = QTest::qWaitFor(
        [&]() -> bool {
            const QRect at = windowGeometry(window);
            return screenGrab().pixelColor(at.x() + at.width() / 2, at.y() + 63 + 20) == top;
        },
        30000);
    return shown ? window : QString();
}

// Clicks "抓图" until `answered` holds: the button is enabled once the page has told it finished loading,
// which may come a little after the page shows. A click while a capture runs finds the button disabled.
bool ToolSessionTest::captureUntil(const QString& window, const std::function<bool()>& answered) {
    for (int click = 0; click < 4 && visibleWindows(webPageTitle).contains(window); ++click) {
        xdotool(QStringLiteral("mousemove --sync --window %1 668 31 click 1").arg(window));
        if (QTest::qWaitFor(answered, 30000))
            return true;
    }
    return answered();
}

void ToolSessionTest::webPageIsStitchedWithItsBandsInPlace() {
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff"};
    QByteArray html = "<!DOCTYPE html><html><body style='margin:0'>";
    for (const char* colour : colours)
        html += QByteArray("<div style='height:400px;background:") + colour + "'></div>";
    html += "</body></html>";
    const QString window = openWebPage(html, QColor(QString::fromLatin1(colours[0])));
    QVERIFY(!window.isEmpty());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(captureUntil(window, [this, screen]() -> bool { return pictureTaken(screen); }));
    QCOMPARE(lastPicture_.size(), QSize(715, 2000));
    // Every pixel: a tile from the wrong place, a stale frame or a mark of the tool's own would show.
    for (int y = 0; y < lastPicture_.height(); ++y) {
        const QColor expected(QString::fromLatin1(colours[y / 400]));
        for (int x = 0; x < lastPicture_.width(); ++x) {
            if (lastPicture_.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                                     .arg(lastPicture_.pixelColor(x, y).name())
                                     .arg(x)
                                     .arg(y)
                                     .arg(expected.name())));
        }
    }
}

void ToolSessionTest::tooLargeWebPageIsRefusedWithAMessage() {
    const QString window = openWebPage("<!DOCTYPE html><html><body style='margin:0'>"
                                       "<div style='height:100000px;background:#00ff00'></div></body></html>",
                                       QColor(0, 255, 0));
    QVERIFY(!window.isEmpty());
    QProcess* tool = tools_.back().get();
    // The message box carries the window's caption: two windows of that name once it is up.
    QVERIFY(captureUntil(window, []() -> bool { return visibleWindows(webPageTitle).size() > 1; }));
    QCOMPARE(tool->state(), QProcess::Running);
}

QTEST_MAIN(ToolSessionTest)
#include "ToolSessionTest.moc"
