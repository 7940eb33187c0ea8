#pragma once

#include "updater/UpdaterView.h"

#include <QPoint>
#include <QUrl>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTextBrowser;

namespace zk {

// The updater's window: a banner that moves the window when dragged, the description page (fetched and shown
// as rich text, its links opened in the user's browser), and the download and unpacking bars. It stays hidden
// until an update is found or a local package is opened.
class UpdaterWindow : public QWidget, public UpdaterView {
    Q_OBJECT

public:
    explicit UpdaterWindow(QWidget* parent = nullptr);

    void showOnTop() override;
    void setCaption(const QString& caption) override;
    QString caption() const override;
    void setDownloadProgress(qint64 total, qint64 received) override;
    void setUnpackProgress(int percent) override;
    void showPage(const QUrl& address) override;
    void showText(const QString& text) override;
    bool askYesNo(const QString& text, const QString& title) override;
    void showError(const QString& text) override;
    void revealFile(const QString& path) override;
    void beep() override;
    // The sentence shown under the address of a description page that did not arrive, in the user's
    // language; Simplified Chinese until it is set.
    void setPageFailureText(const QString& text) { pageFailure_ = text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLink(const QUrl& link);

    QLabel* banner_;
    QTextBrowser* page_;
    QProgressBar* downloadBar_;
    QProgressBar* unpackBar_;
    QPoint dragOffset_;
    QUrl pageAddress_;
    QString pageFailure_ = QStringLiteral("更新说明没有能打开。可以点击上面的地址在浏览器中查看。");
};

} // namespace zk
