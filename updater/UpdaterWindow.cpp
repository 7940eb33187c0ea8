/*
 * Implements the updater's window as a fixed-size, always-on-top widget that stacks a banner, a
 * rich-text page and two percentage bars, and serves the update steps through the view interface.
 * The page remembers the address it was last asked to show, so clicked links resolve against it,
 * and only web or mail links are passed to the desktop. An event filter on the banner turns a
 * left-button drag into a window move.
 */
#include "updater/UpdaterWindow.h"

#include "updater/DescriptionPage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zk {

namespace {

// The banner and page get fixed heights; the two bars and the trailing stretch share the rest of
// the fixed window height.
constexpr int windowWidth = 500;
constexpr int windowHeight = 447;
constexpr int bannerHeight = 80;
constexpr int pageHeight = 276;

} // namespace

UpdaterWindow::UpdaterWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      banner_(new QLabel(this)), page_(new QTextBrowser(this)), downloadBar_(new QProgressBar(this)),
      unpackBar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TTesmarSoftUp"));
    setWindowTitle(QStringLiteral("TesmarSoftUp"));
    setFixedSize(windowWidth, windowHeight);

    banner_->setObjectName(QStringLiteral("Image1"));
    banner_->setFixedSize(windowWidth, bannerHeight);
    banner_->setText(QStringLiteral("TesmarSoftUp"));
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f91, "
                       "stop:1 #4a90d9); color: white; font-size: 22pt; font-weight: bold;"));
    // The window filters the banner's mouse events itself (see eventFilter), which makes the
    // banner a drag handle.
    banner_->installEventFilter(this);

    page_->setObjectName(QStringLiteral("WebBrowser1"));
    page_->setFixedSize(windowWidth, pageHeight);
    // Links leave the window for the user's browser; the window itself only ever shows the description.
    page_->setOpenLinks(false);
    connect(page_, &QTextBrowser::anchorClicked, this, &UpdaterWindow::openLink);

    downloadBar_->setObjectName(QStringLiteral("Gauge1"));
    unpackBar_->setObjectName(QStringLiteral("Gauge2"));
    for (QProgressBar* bar : {downloadBar_, unpackBar_}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(banner_);
    layout->addWidget(page_);
    layout->addWidget(downloadBar_);
    layout->addWidget(unpackBar_);
    layout->addStretch();

    // Centres the window on the primary screen's free area; with no primary screen it stays where
    // Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void UpdaterWindow::showOnTop() {
    // Only the minimized flag is cleared and other state flags are kept, so show, raise and
    // activate bring the window back in front.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void UpdaterWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(caption);
}

QString UpdaterWindow::caption() const {
    return windowTitle();
}

void UpdaterWindow::setDownloadProgress(qint64 total, qint64 received) {
    // An unknown (-1) or zero total empties the bar instead of dividing by zero.
    if (total <= 0) {
        downloadBar_->setValue(0);
        return;
    }
    // The percentage is received*100/total in 64 bits, clamped to 0..100; for example, 512 of 2048
    // bytes gives 25.
    downloadBar_->setValue(int(qBound(qint64(0), received * 100 / total, qint64(100))));
}

void UpdaterWindow::setUnpackProgress(int percent) {
    unpackBar_->setValue(qBound(0, percent, 100));
}

void UpdaterWindow::showPage(const QUrl& address) {
    pageAddress_ = address;
    // The page is fetched before anything is shown. The base URL is set in both outcomes, so
    // relative resources and links resolve against the page address.
    const Result<QString> page = fetchDescriptionPage(address);
    page_->document()->setBaseUrl(address);
    if (page) {
        page_->setHtml(page.value());
        return;
    }
    // Without the page the user still gets its address, to open it in the browser; why it did not arrive
    // (in English) goes to the log.
    qWarning("%s", qPrintable(page.error().text()));
    // The address serves as both link target and link text, and it is escaped together with the
    // failure sentence, so a "&" or "<" in them shows as text.
    const QString shown = address.toString().toHtmlEscaped();
    page_->setHtml(
        QStringLiteral("<p><a href=\"%1\">%1</a></p><p>%2</p>").arg(shown, pageFailure_.toHtmlEscaped()));
}

void UpdaterWindow::openLink(const QUrl& link) {
    // Relative links resolve against the page last shown: "notes.htm" on a page under /Up/ becomes
    // /Up/notes.htm.
    const QUrl target = pageAddress_.resolved(link);
    // A page from the web opens web and mail addresses only, never a file or program on this computer.
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

void UpdaterWindow::showText(const QString& text) {
    page_->setPlainText(text);
}

bool UpdaterWindow::askYesNo(const QString& text, const QString& title) {
    return QMessageBox::information(this, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void UpdaterWindow::showError(const QString& text) {
    QMessageBox::warning(this, windowTitle(), text);
}

void UpdaterWindow::revealFile(const QString& path) {
    // Opens the folder that holds the file rather than the file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void UpdaterWindow::beep() {
    QApplication::beep();
}

bool UpdaterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == banner_) {
        // A left press stores the cursor's offset from the window's top-left corner. Later moves
        // with the left button held place the window at the cursor minus that offset, so the
        // grabbed point stays under the cursor.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPosition().toPoint() - dragOffset_);
        }
    }
    // Events are passed on unchanged, so the banner still handles its own presses and moves.
    return QWidget::eventFilter(watched, event);
}

} // namespace zk
