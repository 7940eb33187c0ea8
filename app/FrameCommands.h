#pragma once

#include "app/ActionName.h"

#include <QObject>
#include <functional>

class QLabel;
class QWidget;

namespace zk {

class ActionSet;
class Dialogs;
class FadeBanner;
class LanguageText;
class Platform;
class SettingsFile;
class StatusNotices;
class Status;
struct ClientArea;

// What the frame's commands act on. Every pointer must outlive the commands.
struct FrameSetup {
    QWidget* frame = nullptr; // the main window: its stay-on-top flag and its width
    const ActionSet* actions = nullptr;
    const ClientArea* client = nullptr;
    QLabel* hints = nullptr; // where a failed setting is named
    FadeBanner* banner = nullptr;
    const SettingsFile* settings = nullptr;
    Platform* platform = nullptr;
    Dialogs* dialogs = nullptr;             // tells why a page or file did not open
    const LanguageText* language = nullptr; // the help and home page addresses and the messages
    const StatusNotices* notices = nullptr; // repeats those messages in the status bar
    QString programDir;                     // with a trailing slash; relative banner targets lie in it
    QString readmePath;                     // the read-me of the chosen language
    // Asks every editor window to save its note (before Shift+cascade closes them all).
    std::function<void()> saveAllEditors;
};

// The handlers of the frame's own commands: stay on top, the save question and window-mode switches,
// arranging the editor windows, start with the system, the read-me, the maker's help and home pages and the
// banner link.
class FrameCommands : public QObject {
    Q_OBJECT

public:
    FrameCommands(FrameSetup setup, QObject* parent);

    void setStayOnTop(bool checked);
    void storeAskBeforeSaving(bool checked);
    void setMultipleWindows(bool checked);
    void cascadeEditors();
    void tileEditors();
    void setStartWithSystem(bool checked);
    void openReadme();
    void openHelp();
    void openHomePage();
    void openBannerTarget(const QString& target);

private:
    void connectAction(ActionName name, void (FrameCommands::*handler)());
    void connectToggle(ActionName name, void (FrameCommands::*handler)(bool));
    void report(const Status& status);
    void openWithShell(const QString& file);
    void openWebPage(const QString& key);

    FrameSetup setup_;
};

} // namespace zk
