#pragma once

#include "app/SingleInstance.h"
#include "platform/LibraryLock.h"

#include <QObject>
#include <QStringList>
#include <future>
#include <memory>

namespace zk {

class AppPaths;
class Dialogs;
class Platform;
class MainWindow;
struct PreparedBackup;

// The life of the note program from its start to its end: the single-instance rule, the waiting updater,
// the language, the library's lock, the main window, how it first shows, and what happens when the window
// closes or the desktop session ends.
class NoteProgram : public QObject {
    Q_OBJECT

public:
    // `dialogs` answers the window's questions; nullptr gives real dialogs.
    NoteProgram(Platform& platform, QString programDir, Dialogs* dialogs = nullptr,
                QObject* parent = nullptr);
    ~NoteProgram() override;

    // `arguments` without the program path: none, "1" (start in the tray), or a file to take in as a note.
    // Returns false when this process has nothing more to do: another copy already runs, another program
    // (a copy of another desktop session, zelkor) is changing the library, the library password was not
    // given, or the library could not be opened (both said in a message naming the library). exitCode() then
    // tells how the process ends.
    bool start(const QStringList& arguments);
    int exitCode() const { return exitCode_; }

    // The desktop or the user asked the process to end (SIGTERM, SIGHUP, Ctrl+C): open notes are saved
    // without questions, as at the end of a desktop session, and the window closes.
    void terminate();

    // The main window, once start() has built it.
    MainWindow* window() const { return window_.get(); }

Q_SIGNALS:
    // The main window accepted its close; the program ends.
    void finished();

private:
    // Takes the library's lock for the life of the program and removes what saves cut short left. When
    // another writer holds it, says so in the user's language and returns false.
    bool takeLibrary(const AppPaths& paths, const QString& languagePath);
    // Ends a start that failed: nothing of the library stays held.
    bool endStart(int exitCode);
    void showAtStart(const QStringList& arguments);
    void endSession();

    Platform& platform_;
    QString programDir_;
    Dialogs* dialogs_;
    SingleInstance instance_;
    std::unique_ptr<LibraryLock> libraryLock_;
    // The start's backup, read before the window reads the stores and written once the library is open.
    std::unique_ptr<PreparedBackup> preparedBackup_;
    // The start's backup being written aside; declared after the lock, so it is waited for while the library
    // is still this program's.
    std::future<void> startBackup_;
    std::unique_ptr<MainWindow> window_;
    bool closed_ = false;
    int exitCode_ = 0;
};

} // namespace zk
