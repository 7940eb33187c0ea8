#pragma once

#include "app/SyncTexts.h"
#include "app/SyncThread.h"
#include "common/AppPaths.h"
#include "platform/FileStamp.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QMainWindow;
class QTimer;
class QToolButton;

namespace zk {

class ActionSet;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryCommands;
class LibraryWorkspace;
class NoteTreeCommands;
class NoteTreeView;
class StatusNotices;
class SyncWindow;
struct ClientArea;

// What the sync commands work with. Every pointer must outlive the side.
struct SyncSideSetup {
    QMainWindow* window = nullptr;
    const ActionSet* actions = nullptr;
    const ClientArea* client = nullptr;
    NoteTreeView* notesView = nullptr;
    LibraryWorkspace* library = nullptr;
    LibraryCommands* libraryCommands = nullptr;
    NoteTreeCommands* trees = nullptr;
    EditorArea* editors = nullptr;
    const AppPaths* paths = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    const StatusNotices* notices = nullptr;
    std::function<void()> saveAllEditors;
};

// Sync in the note program: the commands `SyncNow` and `SyncSet`, the sync button and state in the status
// bar, the sync window, and the automatic syncs (at start, before the end, every few minutes).
//
// A sync saves every editor first and blocks editing until it is done: the engine reads the stores and
// note files and at its end replaces them, so a keystroke in between would either miss the sync or be
// overwritten by it. The window keeps painting and shows the progress. Afterwards the trees, the diary, the
// bookmarks and every editor whose note changed are read again from disk.
class SyncSide : public QObject {
    Q_OBJECT

public:
    SyncSide(SyncSideSetup setup, QObject* parent);
    ~SyncSide() override;

    bool syncing() const { return thread_.running(); }
    // Starts a sync; an automatic one says nothing in dialogs when it cannot start.
    void syncNow(bool automatic = false);
    // The window is up: the sync at start, and the timer.
    void start();
    // The program ends: waits for a running sync, then syncs once more when the settings ask for it.
    void finishBeforeClose();
    void showWindow();
    SyncWindow* window() const { return window_; }

private:
    QString message(const char* key, const char* fallback) const;
    bool prepare(bool automatic, sync::SyncSettings& settings);
    void begin(sync::SyncSettings settings, bool automatic);
    // A sync refused for a question (merge this library in, the server library's password): asks it and,
    // answered, runs the sync again with the answer. False when there is nothing to ask or it was declined.
    bool askAndRunAgain(const SyncOutcome& outcome);
    void refuse(bool automatic, const QString& text);
    void setBlocked(bool blocked);
    void finished(const SyncOutcome& outcome);
    void reloadAfterSync();
    void showProgress(const QString& engineLine);
    void showLastResult();
    void testConnection();
    bool saveSettings();
    void restartTimer();
    QStringList conflictCopies() const;
    void openConflict(const QString& caption);
    bool eventFilter(QObject* watched, QEvent* event) override;

    SyncSideSetup setup_;
    SyncTexts texts_;
    SyncThread thread_;
    SyncWindow* window_ = nullptr; // made at its first showing; a child of the main window
    QToolButton* button_;
    QToolButton* state_;
    QTimer* timer_;
    bool blocked_ = false;
    bool manual_ = false;
    bool closing_ = false;
    QString typedPassword_;       // used once the sync accepted it
    sync::SyncSettings settings_; // those of the last sync started, for a run again with an answer
    // After a merge-in swapped the library in the data folder: its writer lock, held while the program runs.
    std::shared_ptr<LibraryLock> joinedLock_;
    std::map<QString, std::optional<FileStamp>> open_; // the note files of the open editors before the sync
};

} // namespace zk
