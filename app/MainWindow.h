#pragma once

#include "app/ActionSet.h"
#include "app/LibraryCommands.h"
#include "app/MainWindowState.h"
#include "app/MenuLayout.h"
#include "app/NotePages.h"
#include "app/SidePanel.h"
#include "app/StatusArea.h"
#include "app/StatusNotices.h"
#include "app/TextSlots.h"
#include "app/ToolBars.h"
#include "common/AppPaths.h"
#include "common/LanguageText.h"
#include "common/SettingsFile.h"
#include "common/SettingsHistory.h"

#include <QMainWindow>
#include <memory>

class QMdiSubWindow;

namespace zk {

class BookmarkSide;
class Dialogs;
class EditorSide;
class LibraryWorkspace;
class NoteTreeCommands;
class Platform;
class SearchSide;
class SyncSide;
class TrayController;
struct AppSettings;

// What the main window needs to know about its surroundings, decided by the program entry.
struct MainWindowSetup {
    QString programDir;   // the folder of the program file
    QString languagePath; // the chosen language file; empty when none was chosen
    QString readmeName;   // the read-me file of that language, relative to the program folder
    Platform* platform = nullptr;
    // Where the window asks its questions; nullptr gives real dialogs owned by the window.
    Dialogs* dialogs = nullptr;
};

// The main window: a multiple-document frame that owns the commands, menus, tool bars, side panel, status
// bar and tray icon, and the state shared by the subsystems. Each subsystem's command handlers live in a
// class of their own, which receives at construction the actions, controls and services it works with.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const MainWindowSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs once after construction when the library opened: start values, hidden commands and pages,
    // dropped files accepted.
    void prepareStart();

    QAction* action(ActionName name) const { return actions_[name]; }
    const MenuSet& menus() const { return menus_; }
    const AppPaths& paths() const { return paths_; }
    MainWindowState& state() { return state_; }
    const StatusArea& statusArea() const { return status_; }
    const ClientArea& clientArea() const { return client_; }
    Dialogs& dialogs() const { return *dialogs_; }
    const LanguageText& language() const { return language_; }

    // How the library start of construction ended; the window is only shown when it is Opened.
    LibraryCommands::Start libraryStart() const { return libraryStart_; }
    // Why the library could not be opened (with the file it concerns).
    const Error& libraryError() const { return libraryCommands_->startError(); }
    LibraryWorkspace& library() const { return *library_; }
    LibraryCommands& libraryCommands() const { return *libraryCommands_; }
    // The handlers of the note and diary trees; their openNoteRequested() is where the editor takes over.
    NoteTreeCommands& treeCommands() const { return *treeCommands_; }
    const NotePages& notePages() const { return notePages_; }
    // The editor windows and their commands.
    EditorSide& editorSide() const { return *editorSide_; }
    // The search page and the opening of its hits.
    SearchSide& searchSide() const { return *searchSide_; }
    // The bookmark page.
    BookmarkSide& bookmarkSide() const { return *bookmarkSide_; }
    // Sync with a WebDAV folder.
    SyncSide& syncSide() const { return *syncSide_; }

    // The application title: the language file's program name followed by the word list's edition text.
    // Dialogs take their titles from it.
    QString applicationTitle() const { return applicationTitle_; }

    // Shows the window caption (title and version) again, after an editor window changed it.
    void resetCaption();

    // Asks every editor window to save its note, as an explicit save (closing the program, Save All).
    void saveAllEditors();
    // The exit command: closes the window, which asks the editors to save first.
    void exitProgram();
    // The desktop session ends: every editor saves its note without asking first.
    void endSession();
    // A text handed over by a second start or by the updater.
    void handleCopyData(const QString& text);
    // Shows the window again after it was minimised to the tray (or started hidden).
    void restoreFromTray();
    // Hides the window to the tray; the task bar button goes with it.
    void minimiseToTray();

Q_SIGNALS:
    // The first show has read the settings; subsystems that load at the first show start now.
    void firstShown(const AppSettings& settings);
    // The weekly update check is due (the updater's command handles it).
    void updateCheckDue();
    // A second start handed over this file: take it in as a new note of the open notebook.
    void fileHandedOver(const QString& path);
    // An editor window is asked to save its note; an explicit save keeps changes the user declines to save.
    void saveEditorRequested(QMdiSubWindow* editorWindow, bool explicitSave);
    // The window accepted its close; the program ends.
    void closed();
    // Files were dropped on the window, in the order the desktop gave them.
    void filesDropped(const QStringList& files);

public:
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void runFirstShow();
    void applyFirstShowSettings(const AppSettings& settings);
    void applyLanguage();
    void applyTitle();
    void fillFontBox();
    void createTreeCommands();
    void createSides();
    void loadSideStores();
    // A first start opens a note that explains the program; later starts of a library without notes show
    // how to add one in the empty tree.
    void welcomeAtFirstStart(const AppSettings& settings);
    void connectNotices();
    // A left click on the tray icon: restores the window from the tray, brings a window hidden behind others
    // to the front, or puts a window in front away into the tray.
    void toggleFromTray();

    AppPaths paths_;
    QString languagePath_;
    QString readmeName_;
    SettingsFile settings_;
    TypedHistories histories_;
    LanguageText language_;
    Platform* platform_;
    std::unique_ptr<Dialogs> ownDialogs_;
    Dialogs* dialogs_;
    MainWindowState state_;
    ActionSet actions_;
    TextSlots textSlots_;
    MenuSet menus_;
    ToolBarControls toolBar_;
    ClientArea client_;
    StatusArea status_;
    std::unique_ptr<StatusNotices> notices_;
    TrayController* tray_ = nullptr;
    NotePages notePages_;
    std::unique_ptr<LibraryWorkspace> library_;
    LibraryCommands* libraryCommands_ = nullptr;
    std::unique_ptr<NoteTreeCommands> treeCommands_;
    std::unique_ptr<EditorSide> editorSide_;
    SearchSide* searchSide_ = nullptr;
    BookmarkSide* bookmarkSide_ = nullptr;
    SyncSide* syncSide_ = nullptr;
    LibraryCommands::Start libraryStart_ = LibraryCommands::Start::Failed;
    QString applicationTitle_;
    bool firstShowDone_ = false;
    bool inTray_ = false; // minimised to the tray
};

} // namespace zk
