#pragma once

class QTabBar;

namespace zk {

class ActionSet;
class BookmarkTreeView;
class NoteTreeView;
struct ClientArea;
struct MenuSet;

// The trees of the side panel's pages and the notebook tabs above the note tree.
struct NotePages {
    QTabBar* notebookTabs = nullptr;          // `TabGKu`: one tab per notebook of the library
    NoteTreeView* notesView = nullptr;        // `ListTree`
    NoteTreeView* diaryView = nullptr;        // `ListTreeRJ`
    BookmarkTreeView* bookmarkView = nullptr; // `TreeSQ`
};

// Puts the notebook tabs and the note tree on the notes page, the diary tree on the diary page and the
// bookmark tree on the bookmark page, each tree with its pop-up menu and the keys of its commands.
NotePages buildNotePages(const ClientArea& client, const MenuSet& menus, const ActionSet& actionSet);

} // namespace zk
