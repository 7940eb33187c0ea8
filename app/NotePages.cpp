#include "app/NotePages.h"

#include "app/MainWindow.h"
#include "app/SharedKeys.h"
#include "ui/tree/NoteTreeView.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace zk {

namespace {

QVBoxLayout* pageLayout(MainWindow& window, const char* pageName) {
    auto* page = window.findChild<QWidget*>(QLatin1String(pageName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

NoteTreeView* addTree(MainWindow& window, QVBoxLayout& layout, const char* name, QMenu* popupMenu) {
    auto* tree = new NoteTreeView(QLatin1String(name), layout.parentWidget());
    tree->setPopupMenu(popupMenu);
    giveTreeKeys(*tree, window.actions());
    layout.addWidget(tree, 1);
    return tree;
}

} // namespace

NotePages buildNotePages(MainWindow& window) {
    NotePages pages;
    QVBoxLayout* notes = pageLayout(window, "TabSheetBJ");
    pages.notebookTabs = new QTabBar(notes->parentWidget());
    pages.notebookTabs->setObjectName(QStringLiteral("TabGKu"));
    pages.notebookTabs->setExpanding(false);
    pages.notebookTabs->setUsesScrollButtons(true);
    // Long captions shrink before the tabs scroll, so every notebook keeps a readable start in the narrow
    // panel.
    pages.notebookTabs->setElideMode(Qt::ElideRight);
    pages.notebookTabs->setDocumentMode(true);
    pages.notebookTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    notes->addWidget(pages.notebookTabs);
    pages.notesView = addTree(window, *notes, "ListTree", window.menus().notesPopup);

    QVBoxLayout* diary = pageLayout(window, "TabSheetRJ");
    pages.diaryView = addTree(window, *diary, "ListTreeRJ", window.menus().diaryPopup);
    return pages;
}

} // namespace zk
