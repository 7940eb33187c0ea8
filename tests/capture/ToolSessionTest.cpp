// Runs the real capture tool in a real X11 session (Xvfb with a window manager) and compares what it puts on
// the clipboard with an independent grab of the screen.
#include "capture/handoff/CaptureHandoff.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return {};
    while (!process.waitForFinished(20))
        QCoreApplication::processEvents();
    return process.readAllStandardOutput();
}

void xdotool(const QString& arguments) {
    run(QStringLiteral("xdotool"), arguments.split(QLatin1Char(' ')));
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

// The window id of the tool's window picker, once it is shown; empty when it does not come up. Searched
// again and again because a search fails as a whole when some window goes away meanwhile.
QString pickerDialog() {
    for (int waited = 0; waited < 5000; waited += 100) {
        const QByteArray found =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("抓取类窗口图像")});
        if (!found.trimmed().isEmpty())
            return QString::fromLatin1(found.trimmed().split('\n').first());
        QTest::qWait(100);
    }
    return {};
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

// A plain coloured top-level window, managed (and framed) by the window manager.
std::unique_ptr<QWidget> colouredWindow(const QColor& colour, const QRect& geometry) {
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    window->show();
    return window;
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
    bool waitForPicture(QSize notSize, int timeoutMs);
    void writeSettings(const QByteArray& text);
    QString openWebPage(const QByteArray& html);

    QTemporaryDir programDir_;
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
    QTest::qWait(1000);

    QVERIFY(QDir(programDir_.path()).mkpath(QStringLiteral("Language")));
    tool_ = programDir_.filePath(QStringLiteral("Language/Capvane2ZR.cmd"));
    QVERIFY(QFile::copy(QStringLiteral(ZK_TEST_DIST_DIR "/Language/Capvane2ZR.cmd"), tool_));

    red_ = colouredWindow(QColor(200, 30, 30), QRect(100, 120, 300, 200));
    green_ = colouredWindow(QColor(30, 180, 60), QRect(700, 300, 260, 180));
    QVERIFY(QTest::qWaitForWindowExposed(red_.get()));
    QVERIFY(QTest::qWaitForWindowExposed(green_.get()));
}

void ToolSessionTest::cleanupTestCase() {
    windowManager_.kill();
    windowManager_.waitForFinished();
}

void ToolSessionTest::init() {
    QFile::remove(programDir_.filePath(QStringLiteral("Language/Capvane2ZR.ini")));
    // Makes every capture distinguishable from the clipboard's previous content.
    run(QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("echo start | xclip -selection clipboard")});
    QTest::qWait(200);
}

void ToolSessionTest::cleanup() {
    for (auto& process : tools_) {
        process->kill();
        process->waitForFinished();
    }
    tools_.clear();
    while (zk::systemPlatform().killProcessByName(QStringLiteral("Capvane2ZR.cmd")))
        QTest::qWait(50);
}

QProcess* ToolSessionTest::startTool(const QString& code) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(tool_, {code});
    process->waitForStarted();
    tools_.push_back(std::move(process));
    return tools_.back().get();
}

// Waits until the clipboard holds a picture that is not `notSize` (a null size accepts any picture).
bool ToolSessionTest::waitForPicture(QSize notSize, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        lastPicture_ = clipboardPicture();
        if (!lastPicture_.isNull() && lastPicture_.size() != notSize)
            return true;
        QTest::qWait(100);
    }
    return false;
}

void ToolSessionTest::writeSettings(const QByteArray& text) {
    QFile file(programDir_.filePath(QStringLiteral("Language/Capvane2ZR.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void ToolSessionTest::wholeScreenServesTheClipboardUntilTaken() {
    QProcess* tool = startTool(QStringLiteral("3"));
    QVERIFY(waitForPicture({}, 5000));
    QTest::qWait(500);
    QVERIFY(samePixels(clipboardPicture(), screenGrab()));
    QVERIFY(!tool->waitForFinished(500));

    run(QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("echo other | xclip -selection clipboard")});
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 5000);
}

void ToolSessionTest::currentWindowIsTheTopMostOrdinaryWindow() {
    green_->raise();
    green_->activateWindow();
    QTest::qWait(300);
    const QRect frame = green_->frameGeometry();
    startTool(QStringLiteral("2"));
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 8000));
    QCOMPARE(lastPicture_.size(), frame.size());
    QVERIFY(samePixels(lastPicture_, screenGrab().copy(frame)));
    QCOMPARE(lastPicture_.pixelColor(frame.width() / 2, frame.height() - 20), QColor(30, 180, 60));
}

void ToolSessionTest::pickedWindowIsTheOneUnderTheRelease() {
    QProcess* tool = startTool(QStringLiteral("4"));
    QVERIFY(waitForPicture({}, 5000));
    const QString dialog = pickerDialog();
    QVERIFY(!dialog.isEmpty());
    // The window manager places and maps the dialog a moment after it exists; a press before that misses the
    // hand and the release then picks the whole screen.
    QTest::qWait(1500);
    // The hand sits in the dialog's top-left corner: 8 pixels of margin, the panel's edge and 6 more.
    xdotool(QStringLiteral("mousemove --window %1 37 37").arg(dialog));
    QTest::qWait(200);
    xdotool(QStringLiteral("mousedown 1"));
    const QRect target = red_->geometry();
    for (const QPoint& step : {QPoint(600, 600), QPoint(300, 250), target.center()}) {
        xdotool(QStringLiteral("mousemove %1 %2").arg(step.x()).arg(step.y()));
        QTest::qWait(300);
    }
    xdotool(QStringLiteral("mouseup 1"));
    // The tool's start-up grab of the whole screen may still be on the clipboard; wait for the picked one.
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 5000));
    QCOMPARE(lastPicture_.size(), target.size());
    QVERIFY(samePixels(lastPicture_, screenGrab().copy(target)));
    QCOMPARE(lastPicture_.pixelColor(5, 5), QColor(200, 30, 30));
    QVERIFY(!tool->waitForFinished(300));
}

void ToolSessionTest::pickReleasedOverNoWindowDeliversNothing() {
    QProcess* tool = startTool(QStringLiteral("4"));
    const QString dialog = pickerDialog();
    QVERIFY(!dialog.isEmpty());
    QTest::qWait(500);
    const QImage atStart = clipboardPicture();
    xdotool(QStringLiteral("mousemove --window %1 37 37").arg(dialog));
    xdotool(QStringLiteral("mousedown 1"));
    xdotool(QStringLiteral("mousemove 1500 900"));
    QTest::qWait(200);
    xdotool(QStringLiteral("mouseup 1"));
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 5000);
    QCOMPARE(tool->exitCode(), 0);
    QVERIFY(atStart.isNull() || atStart.size() == QGuiApplication::primaryScreen()->size());
}

void ToolSessionTest::rectangleIsTheDraggedArea() {
    startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 5000));
    const QImage before = screenGrab();
    QTest::qWait(800);
    xdotool(QStringLiteral("mousemove 420 330"));
    xdotool(QStringLiteral("mousedown 1"));
    xdotool(QStringLiteral("mousemove 300 200"));
    xdotool(QStringLiteral("mousemove 150 140"));
    xdotool(QStringLiteral("mouseup 1"));
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 5000));
    QVERIFY(samePixels(lastPicture_, before.copy(QRect(150, 140, 270, 190))));
}

void ToolSessionTest::tooSmallRectangleKeepsTheToolWaiting() {
    QProcess* tool = startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 5000));
    QTest::qWait(800);
    xdotool(QStringLiteral("mousemove 500 500"));
    xdotool(QStringLiteral("mousedown 1"));
    xdotool(QStringLiteral("mousemove 505 560"));
    xdotool(QStringLiteral("mouseup 1"));
    QTest::qWait(800);
    QCOMPARE(clipboardPicture().size(), QGuiApplication::primaryScreen()->size());
    QVERIFY(!tool->waitForFinished(200));
}

void ToolSessionTest::escapeEndsTheRectangleMode() {
    QProcess* tool = startTool(QStringLiteral("1"));
    QVERIFY(waitForPicture({}, 5000));
    QTest::qWait(800);
    xdotool(QStringLiteral("key Escape"));
    QTRY_COMPARE_WITH_TIMEOUT(tool->state(), QProcess::NotRunning, 5000);
    QCOMPARE(tool->exitCode(), 0);
}

void ToolSessionTest::widthLimitShrinksThePicture() {
    writeSettings("[AutoZoom]\nWB=1\nW=820\n[set]\nwav=1\n");
    startTool(QStringLiteral("3"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY(waitForPicture(screen, 5000));
    QCOMPARE(lastPicture_.size(),
             QSize(820, screen.height() - (screen.width() - 820) * screen.height() / screen.width()));
}

void ToolSessionTest::secondCopyEndsAtOnce() {
    QProcess* first = startTool(QStringLiteral("9"));
    QVERIFY(waitForPicture({}, 5000));
    run(QStringLiteral("bash"),
        {QStringLiteral("-c"), QStringLiteral("echo mine | xclip -selection clipboard")});
    QProcess* second = startTool(QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 5000);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(clipboardPicture().isNull());
    QVERIFY(!first->waitForFinished(200));
}

void ToolSessionTest::withoutCodeTheToolEnds() {
    QProcess tool;
    tool.start(tool_, QStringList());
    QVERIFY(tool.waitForFinished(5000));
    QCOMPARE(tool.exitCode(), 0);
}

void ToolSessionTest::captureCommandReplacesARunningTool() {
    QProcess* old = startTool(QStringLiteral("9"));
    QVERIFY(waitForPicture({}, 5000));
    zk::CaptureHandoff handoff(zk::systemPlatform(), programDir_.path());
    QCOMPARE(handoff.start(zk::CaptureCommand::WholeScreen), zk::ShellOk);
    QTRY_COMPARE_WITH_TIMEOUT(old->state(), QProcess::NotRunning, 5000);
    QCOMPARE(old->exitStatus(), QProcess::CrashExit);
    QTest::qWait(1000);
    QVERIFY(zk::systemPlatform().killProcessByName(QStringLiteral("Capvane2ZR.cmd")));
}

// Starts the web page mode, loads `html` from a local file and returns the window's id once the page had
// time to load.
QString ToolSessionTest::openWebPage(const QByteArray& html) {
    const QString page = programDir_.filePath(QStringLiteral("page.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return {};
    file.close();
    startTool(QStringLiteral("5"));
    QString window;
    for (int waited = 0; waited < 10000 && window.isEmpty(); waited += 100) {
        window = QString::fromLatin1(
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("抓取网页图像")})
                .trimmed()
                .split('\n')
                .first());
        QTest::qWait(100);
    }
    if (window.isEmpty())
        return {};
    QTest::qWait(1000);
    // The address box lies below the label, 8 pixels from the left edge.
    xdotool(QStringLiteral("mousemove --window %1 300 44 click 1").arg(window));
    xdotool(QStringLiteral("type %1").arg(page));
    xdotool(QStringLiteral("key Return"));
    QTest::qWait(4000);
    return window;
}

void ToolSessionTest::webPageIsStitchedWithItsBandsInPlace() {
    const char* colours[] = {"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#ff00ff"};
    QByteArray html = "<!DOCTYPE html><html><body style='margin:0'>";
    for (const char* colour : colours)
        html += QByteArray("<div style='height:400px;background:") + colour + "'></div>";
    html += "</body></html>";
    const QString window = openWebPage(html);
    QVERIFY(!window.isEmpty());
    xdotool(QStringLiteral("mousemove --window %1 668 31 click 1").arg(window));
    QVERIFY(waitForPicture(QGuiApplication::primaryScreen()->size(), 20000));
    QCOMPARE(lastPicture_.size(), QSize(715, 2000));
    for (int band = 0; band < 5; ++band) {
        const QColor expected(QString::fromLatin1(colours[band]));
        for (const int y : {band * 400 + 2, band * 400 + 200, band * 400 + 397})
            for (const int x : {2, 357, 712})
                QCOMPARE(lastPicture_.pixelColor(x, y), expected);
    }
}

void ToolSessionTest::tooLargeWebPageIsRefusedWithAMessage() {
    const QString window =
        openWebPage("<!DOCTYPE html><html><body style='margin:0'>"
                    "<div style='height:100000px;background:#00ff00'></div></body></html>");
    QVERIFY(!window.isEmpty());
    QProcess* tool = tools_.back().get();
    xdotool(QStringLiteral("mousemove --window %1 668 31 click 1").arg(window));
    // The message box carries the window's caption: two windows of that name once it is up.
    bool messageShown = false;
    for (int waited = 0; waited < 10000 && !messageShown; waited += 100) {
        const QByteArray found =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("抓取网页图像")});
        messageShown = found.trimmed().split('\n').size() > 1;
        QTest::qWait(100);
    }
    QVERIFY(messageShown);
    QCOMPARE(tool->state(), QProcess::Running);
}

QTEST_MAIN(ToolSessionTest)
#include "ToolSessionTest.moc"
