#include "capture/tool/WebPageCapture.h"

#include "capture/tool/PictureDelivery.h"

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

namespace zk {

namespace {

// Consecutive tiles overlap by this much, so no seam is lost to rounding in the page's scrolling.
constexpr int tileMargin = 30;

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
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    view_->page()->runJavaScript(script, [&result, &loop](const QVariant& value) -> void {
        result = value;
        loop.quit();
    });
    loop.exec();
    return result;
}

QPoint WebPageCapture::scrollTo(QPoint position) {
    QEventLoop loop;
    const auto changed = connect(view_->page(), &QWebEnginePage::scrollPositionChanged, &loop,
                                 [&loop]() -> void { QTimer::singleShot(50, &loop, &QEventLoop::quit); });
    // At the page's edges the position may not change at all, and no signal comes.
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    view_->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(position.x()).arg(position.y()));
    loop.exec();
    disconnect(changed);
    return view_->page()->scrollPosition().toPoint();
}

QImage WebPageCapture::stitch(QSize total) {
    QImage page(total, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const QSize viewSize = view_->size();
    const int stepX = qMax(1, viewSize.width() - tileMargin);
    const int stepY = qMax(1, viewSize.height() - tileMargin);
    for (int y = 0; y < total.height() && !closing_; y += stepY) {
        for (int x = 0; x < total.width() && !closing_; x += stepX) {
            const QPoint reached = scrollTo(QPoint(x, y));
            if (closing_)
                break;
            // The whole view is page content (no border, no scroll bars), placed where the page really is.
            painter.drawImage(reached, view_->grab().toImage());
        }
    }
    return page;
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
    if (!delivery_.deliver(page)) {
        capture_->setEnabled(true);
        return;
    }
    close();
}

} // namespace zk
