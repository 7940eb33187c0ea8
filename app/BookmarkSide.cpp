#include "app/BookmarkSide.h"

#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/NoteLibrary.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/bookmarks/window/BookmarkCommands.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeCommands.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zk {

BookmarkSide::BookmarkSide(MainWindow& window, const LanguageText& language)
    : QObject(&window), window_(window) {
    auto* page = window.findChild<QWidget*>(QStringLiteral("TabSheetSQ"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new BookmarkTreeView(page);
    view_->setPopupMenu(window.menu(QStringLiteral("PopupMenuSQ")));
    // Delete and Ctrl+A answer inside the bookmark tree only; elsewhere they belong to other controls.
    for (const char* name : {"SQdel", "BJSeAll"})
        view_->addAction(window.action(QLatin1String(name)));
    layout->addWidget(view_);

    BookmarkSetup setup;
    setup.activePage = [&window]() -> SidePage {
        return currentSidePage(*window.clientArea().pages);
    };
    setup.notebookId = [&window]() -> QString {
        return window.state().openNotebookId;
    };
    setup.currentSource = [&window]() -> BookmarkSource {
        if (const NoteEditorWindow* editor = window.editorSide().area().activeEditor()) {
            const QString selected = editor->editor()->textCursor().selectedText();
            return {editor->noteId(), selected.isEmpty() ? editor->caption() : selected};
        }
        const NodeRecord& current = window.treeCommands().currentNote();
        return {current.id, current.caption};
    };
    setup.openNote = [this](const QString& notebookId, const QString& noteId) -> bool {
        return openNote(notebookId, noteId);
    };
    setup.notebookExists = [this](const QString& notebookId) -> bool {
        return notebookExists(notebookId);
    };
    setup.tabCaption = [&window, page]() -> QString {
        const QTabWidget* pages = window.clientArea().pages;
        return pages->tabText(pages->indexOf(page));
    };
    setup.storePath = window.paths().bookmarkPath();
    setup.view = view_;
    setup.bookmarks = &window.library().bookmarks();
    setup.dialogs = &window.dialogs();
    setup.language = &language;
    commands_ = std::make_unique<BookmarkCommands>(std::move(setup));

    const std::pair<const char*, void (BookmarkCommands::*)()> handlers[] = {
        {"SQnew", &BookmarkCommands::addBookmark},
        {"SQdel", &BookmarkCommands::deleteBookmark},
    };
    for (const auto& [name, handler] : handlers) {
        QAction* command = window.action(QLatin1String(name));
        connect(command, &QAction::triggered, commands_.get(), handler);
        command->setEnabled(true);
    }
    QAction* reload = window.action(QStringLiteral("UpSQ1"));
    connect(reload, &QAction::triggered, commands_.get(), [this]() -> void { commands_->reloadBookmarks(); });
    reload->setEnabled(true);
    QLabel* hints = window.statusArea().panels.back();
    connect(commands_.get(), &BookmarkCommands::noticeShown, hints, &QLabel::setText);
}

BookmarkSide::~BookmarkSide() = default;

QString BookmarkSide::loadAtStart() {
    return commands_->reloadBookmarks(true);
}

bool BookmarkSide::openNote(const QString& notebookId, const QString& noteId) {
    Q_UNUSED(notebookId);
    const QModelIndex note = window_.library().notes().tree().findById(noteId);
    if (!note.isValid())
        return false;
    window_.treeCommands().openWithoutHistory(note);
    return true;
}

bool BookmarkSide::notebookExists(const QString& notebookId) const {
    const Result<QList<NotebookEntry>> notebooks = window_.library().archive().notebooks();
    // When the index cannot be read, the note's absence is the better-founded thing to say.
    if (!notebooks)
        return true;
    for (const NotebookEntry& entry : notebooks.value()) {
        if (entry.id == notebookId)
            return true;
    }
    return false;
}

} // namespace zk
