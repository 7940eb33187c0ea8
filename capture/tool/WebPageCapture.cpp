#include "capture/tool/WebPageCapture.h"

#include "capture/tool/PictureDelivery.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtMath>

namespace zk {

namespace {

// Consecutive tiles overlap by this much, so no seam is lost to rounding in the page's scrolling.
constexpr int tileMargin = 30;

// How long the page may take to answer a script or to draw a frame. A busy machine can take seconds for a
// frame, and giving up early would leave a tile out of the picture.
constexpr int pageTimeoutMs = 30000;

// A one-pixel box fixed to a corner of the view, changed in the same script as the scroll. The page draws
// both in one frame, so a grab that shows the probe shows the page at its new position. The scroll is
// instant even on pages that ask for smooth scrolling. Arguments: x, y, top-left corner or bottom-right,
// colour; the value is the scroll position reached.
const char probeScript[] =
    "(function(x, y, topLeft, colour) {"
    " var probe = window.__pageCaptureProbe;"
    " if (!probe) {"
    "  probe = document.createElement('div');"
    "  probe.style.cssText = 'position:fixed;width:1px;height:1px;margin:0;padding:0;border:0;"
    "z-index:2147483647;pointer-events:none';"
    "  window.__pageCaptureProbe = probe;"
    " }"
    " if (!probe.isConnected) document.documentElement.appendChild(probe);"
    " probe.style.left = probe.style.top = topLeft ? '0' : 'auto';"
    " probe.style.right = probe.style.bottom = topLeft ? 'auto' : '0';"
    " probe.style.background = colour;"
    " window.scrollTo({left: x, top: y, behavior: 'instant'});"
    " return [window.scrollX, window.scrollY];"
    "})(%1, %2, %3, '%4')";

const char removeProbeScript[] = "if (window.__pageCaptureProbe) { window.__pageCaptureProbe.remove(); "
                                 "delete window.__pageCaptureProbe; }";

// A colour far from `seen` in every channel, so the page's own pixel under the probe cannot pass for it.
QColor probeColourAgainst(const QColor& seen) {
    return QColor(seen.red() < 128 ? 255 : 0, seen.green() < 128 ? 255 : 0, seen.blue() < 128 ? 255 : 0);
}

bool showsProbe(const QColor& shown, const QColor& probe) {
    return qAbs(shown.red() - probe.red()) < 64 && qAbs(shown.green() - probe.green()) < 64 &&
           qAbs(shown.blue() - probe.blue()) < 64;
}

} // namespace

WebPageCapture::WebPageCapture(PictureDelivery& delivery)
    : QDialog(nullptr,
              Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      delivery_(delivery) {
    setObjectName(QStringLiteral("CutWebPage"));
    setWindowTitle(QStringLiteral("抓取网页图像"));
    setFixedSize(715, 522);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* label =
        new QLabel(QStringLiteral("网页地址：(互联网地址或本地网页文件路径都可->转到网页->抓图)"), this);
    label->setGeometry(8, 5, 400, 18);
    auto* choose = new QPushButton(QStringLiteral("选择本地文件"), this);
    choose->setGeometry(420, 3, 104, 22);
    auto* go = new QPushButton(QStringLiteral("转到网页"), this);
    go->setGeometry(528, 3, 88, 22);
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    address_->setGeometry(8, 32, 606, 24);
    capture_ = new QPushButton(QStringLiteral("抓图"), this);
    capture_->setObjectName(QStringLiteral("capture"));
    capture_->setGeometry(630, 9, 77, 45);
    QFont bold = font;
    bold.setBold(true);
    bold.setPointSize(12);
    capture_->setFont(bold);
    capture_->setEnabled(false);
    // Enter in the address box loads the page; it must not also press a button of the dialog.
    for (QPushButton* button : {choose, go, capture_}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }

    view_ = new QWebEngineView(this);
    view_->setGeometry(0, 63, 715, 459);
    // Scroll bars would be photographed into every tile.
    view_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    connect(go, &QPushButton::clicked, this, &WebPageCapture::goToPage);
    connect(address_, &QLineEdit::returnPressed, this, &WebPageCapture::goToPage);
    connect(choose, &QPushButton::clicked, this, &WebPageCapture::chooseLocalFile);
    connect(capture_, &QPushButton::clicked, this, &WebPageCapture::capturePage);
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) -> void {
        if (ok)
            capture_->setEnabled(true);
    });
    connect(this, &QDialog::finished, this, [this]() -> void { closing_ = true; });
}

void WebPageCapture::goToPage() {
    const QString address = address_->text().trimmed();
    if (address.isEmpty())
        return;
    view_->load(QUrl::fromUserInput(address, QString(), QUrl::AssumeLocalFile));
}

void WebPageCapture::chooseLocalFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(),
                                     QStringLiteral("*.HTM;*.HTML;*.TXT;*.RTF (*.htm *.html *.txt *.rtf "
                                                    "*.HTM *.HTML *.TXT *.RTF)"));
    if (!file.isEmpty())
        address_->setText(file);
}

QVariant WebPageCapture::evaluate(const QString& script) {
    QVariant result;
    QEventLoop loop;
    QTimer::singleShot(pageTimeoutMs, &loop, &QEventLoop::quit);
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    view_->page()->runJavaScript(script, [&result, &loop](const QVariant& value) -> void {
        result = value;
        loop.quit();
    });
    loop.exec();
    return result;
}

bool WebPageCapture::scrollWithProbe(QPoint position, bool topLeft, const QColor& colour, QPoint& reached) {
    const QVariantList at =
        evaluate(QString::fromLatin1(probeScript)
                     .arg(position.x())
                     .arg(position.y())
                     .arg(topLeft ? QStringLiteral("true") : QStringLiteral("false"), colour.name()))
            .toList();
    if (at.size() != 2)
        return false;
    reached = QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble()));
    return true;
}

QImage WebPageCapture::grabShowing(QPoint corner, const QColor& colour) {
    const QDeadlineTimer deadline(pageTimeoutMs);
    QImage shown = view_->grab().toImage();
    while (!showsProbe(shown.pixelColor(corner), colour)) {
        if (closing_ || deadline.hasExpired())
            return {};
        // The page's frames arrive through the event loop.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        shown = view_->grab().toImage();
    }
    return shown;
}

QImage WebPageCapture::tileAt(QPoint position, QPoint& reached) {
    // Two frames per tile: one with the probe in the top-left corner, then one with it in the bottom-right.
    // The second shows the page everywhere but under its probe, where the first shows it.
    const QImage before = view_->grab().toImage();
    const QPoint topLeft(0, 0);
    const QPoint bottomRight(before.width() - 1, before.height() - 1);
    const QColor first = probeColourAgainst(before.pixelColor(topLeft));
    if (!scrollWithProbe(position, true, first, reached))
        return {};
    const QImage withFirst = grabShowing(topLeft, first);
    if (withFirst.isNull() || withFirst.size() != before.size())
        return {};
    const QColor second = probeColourAgainst(withFirst.pixelColor(bottomRight));
    if (!scrollWithProbe(position, false, second, reached))
        return {};
    QImage tile = grabShowing(bottomRight, second);
    if (tile.isNull() || tile.size() != before.size())
        return {};
    // The probe is one page pixel: as many device pixels as the screen's scale.
    const int side = qCeil(tile.devicePixelRatio());
    for (int y = tile.height() - side; y < tile.height(); ++y) {
        for (int x = tile.width() - side; x < tile.width(); ++x)
            tile.setPixel(x, y, withFirst.pixel(x, y));
    }
    return tile;
}

QImage WebPageCapture::stitch(QSize total) {
    QImage page(total, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const QSize viewSize = view_->size();
    const int stepX = qMax(1, viewSize.width() - tileMargin);
    const int stepY = qMax(1, viewSize.height() - tileMargin);
    bool complete = true;
    for (int y = 0; y < total.height() && complete; y += stepY) {
        for (int x = 0; x < total.width() && complete; x += stepX) {
            QPoint reached;
            const QImage tile = tileAt(QPoint(x, y), reached);
            complete = !tile.isNull();
            // The whole view is page content (no border, no scroll bars), placed where the page really is.
            if (complete)
                painter.drawImage(reached, tile);
        }
    }
    painter.end();
    if (!closing_)
        view_->page()->runJavaScript(QString::fromLatin1(removeProbeScript));
    return complete ? page : QImage();
}

void WebPageCapture::capturePage() {
    capture_->setEnabled(false);
    const QVariantList sizes =
        evaluate(
            QStringLiteral("(function() { var b = document.body, r = document.documentElement;"
                           " if (!b || !r) return null;"
                           " return [b.scrollWidth, b.scrollHeight, r.scrollWidth, r.scrollHeight]; })()"))
            .toList();
    if (sizes.size() != 4 || closing_)
        return;
    const QSize total(qMax(sizes[0].toInt(), sizes[2].toInt()), qMax(sizes[1].toInt(), sizes[3].toInt()));
    if (total.isEmpty())
        return;
    if (total.width() > maxSide || total.height() > maxSide ||
        qint64(total.width()) * total.height() > maxPixels) {
        QMessageBox::information(
            this, windowTitle(),
            QStringLiteral("网页太大，无法抓图：%1 × %2 像素（最多 %3 × %3 像素，共 %4 万像素）。")
                .arg(total.width())
                .arg(total.height())
                .arg(maxSide)
                .arg(maxPixels / 10000));
        capture_->setEnabled(true);
        return;
    }
    const QImage page = stitch(total);
    if (closing_)
        return;
    if (page.isNull() || !delivery_.deliver(page)) {
        capture_->setEnabled(true);
        return;
    }
    close();
}

} // namespace zk
