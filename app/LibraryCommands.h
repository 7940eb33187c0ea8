#pragma once

#include "base/Result.h"
#include "store/LibraryArchive.h"
#include "store/LibraryRekey.h"

#include <QList>
#include <QObject>

class QActionGroup;
class QMenu;
class QTabBar;

namespace zk {

class ActionSet;
class Dialogs;
class LanguageText;
class LibraryWorkspace;
class TypedHistories;
struct ClientArea;

// What the library commands show and change. Every pointer must outlive the commands.
struct LibraryCommandsSetup {
    LibraryWorkspace* library = nullptr;
    QTabBar* notebookTabs = nullptr; // `TabGKu`
    QMenu* notebookPopup = nullptr;  // `PopupMenuGK`, which lists the notebooks at its end
    const ActionSet* actions = nullptr;
    const ClientArea* client = nullptr; // the notes page comes to the front when a notebook opens
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    TypedHistories* histories = nullptr; // kept in the settings file only while no password is set
};

// The library as the main window shows it: the notebook tabs `TabGKu` and their items in `PopupMenuGK`,
// opening the selected notebook into the note tree, the start-up password question and the password command
// `setPS`. Whether a password is set decides where the typed histories are kept.
class LibraryCommands : public QObject {
    Q_OBJECT

public:
    enum class Start {
        Opened,        // the notebooks are listed and the first one is open
        Refused,       // the library password was not given: nothing was written, the program ends quietly
        WrongPassword, // the library password was wrong at every try, each said: the program ends failing
        Failed,        // the library could not be opened (startError() says why): the program ends
    };

    LibraryCommands(LibraryCommandsSetup setup, QObject* parent);

    // Lists the notebooks (a fresh program folder gets a library with its first notebook), asks the library
    // password when one is set, and opens the first notebook. Nothing is shown here: the program decides what
    // to say about a failure, and problems that did not stop the start wait in startNotices().
    Start startLibrary();
    const Error& startError() const { return startError_; }
    const QList<Error>& startNotices() const { return startNotices_; }

    // Rebuilds the notebook list and opens the notebook captioned `selectCaption`, or the first one when no
    // tab has that caption.
    Status refreshNotebookTabs(const QString& selectCaption = {});
    // The order of the notebook list from the next refresh on.
    void setOrder(NotebookOrder order) { order_ = order; }
    NotebookOrder order() const { return order_; }
    // Opens the notebook of the selected tab into the note tree.
    Status openNotebook();
    // The caption of the selected notebook tab.
    QString notebookCaption() const;

    void refreshLibrary();
    void openChosenNotebook();
    void changeLibraryPassword();

Q_SIGNALS:
    // A notebook was opened into the note tree, whichever way: a chosen tab, or a list refreshed after a
    // notebook was created, renamed, deleted or reordered (the list is filled with the tab signal blocked).
    void notebookOpened();

private:
    Status fillNotebookList(const QString& selectCaption = {});
    // A failure in the user's language (`fallback` in Simplified Chinese), naming the file.
    void report(const Status& status, const char* key, const QString& fallback) const;
    // A progress dialog for a re-key, shown over the main window while the notes are encrypted anew.
    RekeyProgress rekeyProgress() const;
    // The notice naming the note files a re-key had to leave under their previous key.
    Error unsealedNotice(const QList<Error>& left) const;

    LibraryCommandsSetup setup_;
    QTabBar& tabs_;
    QActionGroup* notebookItems_;
    NotebookOrder order_ = NotebookOrder::Index;
    Error startError_;
    QList<Error> startNotices_;
};

} // namespace zk
