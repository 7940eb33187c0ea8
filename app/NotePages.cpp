/*
 * Fills the three side-panel pages and returns the widgets it creates in a NotePages value. Each
 * page gets a vertical layout with no margins or spacing. The notes page stacks the notebook tab
 * bar above a note tree, the diary page holds one note tree, and the bookmark page holds a
 * bookmark tree. Every widget is created with its page as Qt parent, so the page owns it and the
 * returned pointers are not owned by the caller.
 */
#include "app/NotePages.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/MenuLayout.h"
#include "app/SharedKeys.h"
#include "app/SidePanel.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QTabBar>
#include <QVBoxLayout>

namespace zk {

namespace {

// The layout is installed on the page itself. Zero margins and spacing let the page's widgets
// reach its edges.
QVBoxLayout* pageLayout(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The tree's parent is the layout's page. Stretch factor 1 gives the tree all the height the other
// widgets leave, so on the notes page the tab bar keeps only its own height.
NoteTreeView* addTree(QVBoxLayout& layout, const char* name, QMenu* popupMenu, const ActionSet& actionSet) {
    auto* tree = new NoteTreeView(QLatin1String(name), layout.parentWidget());
    tree->setPopupMenu(popupMenu);
    giveTreeKeys(*tree, actionSet);
    layout.addWidget(tree, 1);
    return tree;
}

} // namespace

NotePages buildNotePages(const ClientArea& client, const MenuSet& menus, const ActionSet& actionSet) {
    NotePages pages;
    QVBoxLayout* notes = pageLayout(*client.notesPage);
    pages.notebookTabs = new QTabBar(client.notesPage);
    pages.notebookTabs->setObjectName(QStringLiteral("TabGKu"));
    pages.notebookTabs->setExpanding(false);
    // With expanding off, each tab keeps its natural width, and scroll buttons appear once the
    // tabs are wider than the bar.
    pages.notebookTabs->setUsesScrollButtons(true);
    // Long captions shrink before the tabs scroll, so every notebook keeps a readable start in the narrow
    // panel.
    pages.notebookTabs->setElideMode(Qt::ElideRight);
    pages.notebookTabs->setDocumentMode(true);
    // A right-click emits customContextMenuRequested instead of showing a built-in menu.
    pages.notebookTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    notes->addWidget(pages.notebookTabs);
    pages.notesView = addTree(*notes, "ListTree", menus.notesPopup, actionSet);

    // The diary page's layout holds only this tree, so its pointer is not kept.
    pages.diaryView = addTree(*pageLayout(*client.diaryPage), "ListTreeRJ", menus.diaryPopup, actionSet);

    QVBoxLayout* bookmarks = pageLayout(*client.bookmarkPage);
    pages.bookmarkView = new BookmarkTreeView(client.bookmarkPage);
    pages.bookmarkView->setPopupMenu(menus.bookmarkPopup);
    // Delete and Ctrl+A answer inside the bookmark tree only; elsewhere they belong to other controls.
    pages.bookmarkView->addAction(actionSet[actions::SQdel]);
    pages.bookmarkView->addAction(actionSet[actions::BJSeAll]);
    bookmarks->addWidget(pages.bookmarkView);
    return pages;
}

} // namespace zk
