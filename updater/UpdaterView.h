#pragma once

#include <QString>
#include <QUrl>

namespace zk {

// What the update steps need from the updater's window; tests stand in a recording view.
class UpdaterView {
public:
    virtual ~UpdaterView() = default;

    virtual void showOnTop() = 0;
    // The window caption and the application title.
    virtual void setCaption(const QString& caption) = 0;
    virtual QString caption() const = 0;
    // Total (-1 unknown) and received bytes; received == total fills the bar.
    virtual void setDownloadProgress(qint64 total, qint64 received) = 0;
    virtual void setUnpackProgress(int percent) = 0;
    // Fetches the description page and shows it; a page that does not arrive leaves its address to open.
    virtual void showPage(const QUrl& address) = 0;
    virtual void showText(const QString& text) = 0;
    // Yes/No question with the information icon; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // A refusal or failure the user must hear about.
    virtual void showError(const QString& text) = 0;
    // Shows the updated program file in the file manager.
    virtual void revealFile(const QString& path) = 0;
    virtual void beep() = 0;
};

} // namespace zk
