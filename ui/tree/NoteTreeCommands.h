#pragma once

#include "base/Result.h"
#include "store/NodeRecord.h"
#include "ui/tree/SidePage.h"

#include <QObject>
#include <functional>

class QAction;

namespace zk {

class BookmarkStore;
class DiaryStore;
class Dialogs;
class LanguageText;
class Lifecycle;
class Notebook;
class NoteTreeModel;
class NoteTreeView;
class SettingsFile;

// The main window's commands that the tree commands answer or read, by their designed object names.
struct NoteTreeActions {
    QAction* addChild = nullptr;        // `BJLisAdd`: a note under the selected one
    QAction* addSibling = nullptr;      // `BJLisAddSame`: a note beside the selected one
    QAction* addOnPage = nullptr;       // `NewBJBut`: a note, diary entry or bookmark for the page shown
    QAction* rename = nullptr;          // `BJchongMM`
    QAction* remove = nullptr;          // `BJdel`
    QAction* refresh = nullptr;         // `BJup`
    QAction* saveList = nullptr;        // `BListSave`
    QAction* editable = nullptr;        // `BJEdit`, checkable: notes may be edited
    QAction* selectAll = nullptr;       // `BJSeAll`
    QAction* invertSelection = nullptr; // `BJFanSe`
    QAction* selectNone = nullptr;      // `BJUnSe`
    QAction* sizeColumn = nullptr;      // `BJListSize`, checkable
    QAction* timeColumn = nullptr;      // `BJListTime`, checkable
    QAction* positionColumn = nullptr;  // `BJListXuHao`, checkable
    QAction* parent = nullptr;          // `BJShJi`
    QAction* previous = nullptr;        // `BJShang`
    QAction* next = nullptr;            // `BJXia`
    QAction* back = nullptr;            // `BJHouTui`
    QAction* forward = nullptr;         // `BJQianJing`
    QAction* addBookmark = nullptr;     // `SQnew`, triggered by `NewBJBut` on the bookmark page
};

// What the tree commands need from the main window. Every pointer must outlive the commands object;
// `bookmarkView` and `bookmarks` may be missing (the bookmark page then has no tree, and no history is kept).
struct NoteTreeSetup {
    NoteTreeActions actions;
    std::function<SidePage()> activePage;
    // The notes and the diary tab captions followed by ": ", which start note captions and questions.
    std::function<QString()> notesPrefix;
    std::function<QString()> diaryPrefix;
    // The caption of the open notebook.
    std::function<QString()> notebookCaption;
    // The keyboard state when a command runs (Shift adds a note at the top level).
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;

    NoteTreeView* notesView = nullptr;    // `ListTree`
    NoteTreeView* diaryView = nullptr;    // `ListTreeRJ`
    NoteTreeView* bookmarkView = nullptr; // `TreeSQ`, over the bookmark store's tree

    Notebook* notes = nullptr;
    DiaryStore* diary = nullptr;
    BookmarkStore* bookmarks = nullptr;
    Lifecycle* lifecycle = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    const SettingsFile* settings = nullptr;
};

// The handlers of the note and diary trees and of the commands that act on them, connected to the actions of
// the setup at construction. Opening a note hands over to the editor through
// openNoteRequested(), the one place where the tree meets the editor windows.
class NoteTreeCommands : public QObject {
    Q_OBJECT

public:
    explicit NoteTreeCommands(NoteTreeSetup setup, QObject* parent = nullptr);
    ~NoteTreeCommands() override;

    // The tree of the active page; the bookmark tree only when `withBookmarks`. nullptr on other pages.
    NoteTreeView* currentTree(bool withBookmarks) const;
    // The record of the note last opened from a tree; empty id when none.
    const NodeRecord& currentNote() const { return currentNote_; }

    void openFocusedNote();
    void announceRename(NoteTreeView& view, const QModelIndex& index, const QString& typedText);

    void addChildNote();
    void addSiblingNote();
    void addNoteOnPage();
    void renameNote();
    void deleteNotes();
    void refreshNotes();
    void saveNoteList();
    void applyEditMode();
    void selectAllNotes();
    void invertSelection();
    void selectNoNotes();
    void showChosenColumns();
    void selectParentNote();
    void openPreviousNote();
    void openNextNote();
    void goBack();
    void goForward();
    // Opens the note of the n-th history entry (from 1) in the open note tree, adding no history entry.
    void openHistoryEntry(int n);
    // Selects a note of the note tree alone and opens it, adding no history entry (a bookmark's open button).
    void openWithoutHistory(const QModelIndex& note);

Q_SIGNALS:
    // Show this note in an editor window. Emitted while the busy flag is set; the flag clears when the
    // receivers return, so the editor opens the note before the handler returns.
    void openNoteRequested(const QString& noteId);
    // A note was renamed in place: its editor window (if any) shows `typedTitle` as its title and
    // `windowCaption` as its window caption.
    void noteRenamed(const QString& noteId, const QString& typedTitle, const QString& windowCaption);
    // A note is about to be deleted: close its editor windows without saving.
    void closeEditorsRequested(const QString& noteId);
    // Notes are now editable (true) or read-only; open editors follow.
    void editModeChanged(bool editable);
    // The note count of the open notebook, for the status bar (its second-to-last panel).
    void noteCountTextChanged(const QString& text);

private:
    enum class Step { Parent, Previous, Next };
    enum class Place { Under, Beside };

    void connectAction(QAction* action, void (NoteTreeCommands::*handler)());
    void connectView(NoteTreeView& view);
    int kindOf(const NoteTreeView* view) const;
    void addNote(int kind, const QString& caption, NoteTreeView& view, Place place = Place::Under);
    void openAfterNaming(NoteTreeView& view, const QModelIndex& index);
    void navigate(Step step);
    void openNavigated();
    void showError(const Error& error) const;
    void scheduleCountUpdate();
    void updateCount();

    NoteTreeSetup setup_;
    NodeRecord currentNote_;
    bool navigating_ = false; // an opening through navigation adds no history entry
    bool countUpdatePending_ = false;
    QString namingNoteId_; // a note just added, whose caption is open for typing
};

} // namespace zk
