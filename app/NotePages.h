#pragma once

class QTabBar;

namespace zk {

class NoteTreeView;
class MainWindow;

// The controls of the notes and diary pages of the side panel.
struct NotePages {
    QTabBar* notebookTabs = nullptr;   // `TabGKu`: one tab per notebook of the library
    NoteTreeView* notesView = nullptr; // `ListTree`
    NoteTreeView* diaryView = nullptr; // `ListTreeRJ`
};

// Puts the notebook tabs and the note tree on the notes page and the diary tree on the diary page, each tree
// with its pop-up menu and the keys of the tree commands.
NotePages buildNotePages(MainWindow& window);

} // namespace zk
