#pragma once

#include <QObject>
#include <memory>

class QLabel;

namespace zk {

class ActionSet;
class BookmarkCommands;
class BookmarkTreeView;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryWorkspace;
class NoteTreeCommands;
struct ClientArea;

// What the bookmark page works with. Every pointer must outlive the side.
struct BookmarkSideSetup {
    BookmarkTreeView* view = nullptr;   // `TreeSQ`
    const ClientArea* client = nullptr; // the page shown, and the bookmark tab's caption
    const ActionSet* actions = nullptr;
    QLabel* hints = nullptr;
    QString storePath;
    LibraryWorkspace* library = nullptr;
    NoteTreeCommands* trees = nullptr; // bookmarks open their notes through the note tree
    const EditorArea* editors = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The bookmark page of the side panel as the main window holds it: the bookmark commands over the tree
// `TreeSQ`. A bookmark opens its note through the note tree without adding a history entry.
class BookmarkSide : public QObject {
    Q_OBJECT

public:
    BookmarkSide(BookmarkSideSetup setup, QObject* parent);
    ~BookmarkSide() override;

    BookmarkTreeView* view() const { return view_; }
    BookmarkCommands& commands() const { return *commands_; }

    // The load at the first show; returns what the user must be told (empty when nothing).
    QString loadAtStart();

private:
    bool openNote(const QString& notebookId, const QString& noteId);
    bool notebookExists(const QString& notebookId) const;

    BookmarkTreeView* view_;
    LibraryWorkspace& library_;
    NoteTreeCommands& trees_;
    std::unique_ptr<BookmarkCommands> commands_;
};

} // namespace zk
