/*
 * Builds the bookmark page from its setup. The constructor fills a BookmarkSetup with callbacks
 * into the client area, the workspace, the editors and the note tree, then creates
 * BookmarkCommands from it. It connects and enables the add, delete and reload actions, and
 * follows caption changes in the note tree model so bookmarks show renamed notes. loadAtStart runs
 * the first reload. openNote and notebookExists answer the questions the commands ask through
 * their callbacks.
 */
#include "app/BookmarkSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/SidePanel.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/bookmarks/window/BookmarkCommands.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/History.h"
#include "store/LibraryWorkspace.h"
#include "ui/tree/NoteTreeCommands.h"

#include <QAction>
#include <QLabel>

namespace zk {

BookmarkSide::BookmarkSide(BookmarkSideSetup setup, QObject* parent)
    : QObject(parent), view_(setup.view), library_(*setup.library), trees_(*setup.trees) {
    // Each of these pointers is dereferenced or stored below, so all of them must be set; only
    // storePath may stay empty.
    Q_ASSERT(setup.view && setup.client && setup.actions && setup.hints && setup.editors && setup.dialogs &&
             setup.language);
    BookmarkSetup bookmarks;
    // The client is captured by reference and read at call time, so the page shown is always the
    // current one.
    bookmarks.activePage = [&client = *setup.client]() -> SidePage {
        return currentSidePage(client);
    };
    bookmarks.notebookId = [this]() -> QString {
        return library_.openNotebookId();
    };
    // The source is the active editor's note, labelled with the selected text or, when nothing is
    // selected, with its caption. Without an active editor it is the tree's current note.
    bookmarks.currentSource = [this, editors = setup.editors]() -> BookmarkSource {
        if (const NoteEditorWindow* editor = editors->activeEditor()) {
            const QString selected = editor->editor()->textCursor().selectedText();
            return {editor->noteId(), selected.isEmpty() ? editor->caption() : selected};
        }
        const NodeRecord& current = trees_.currentNote();
        return {current.id, current.caption};
    };
    bookmarks.openNote = [this](const QString& notebookId, const QString& noteId) -> bool {
        return openNote(notebookId, noteId);
    };
    bookmarks.notebookExists = [this](const QString& notebookId) -> bool {
        return notebookExists(notebookId);
    };
    bookmarks.tabCaption = [&client = *setup.client]() -> QString {
        return pageCaption(client, client.bookmarkPage);
    };
    bookmarks.storePath = setup.storePath;
    bookmarks.view = view_;
    bookmarks.bookmarks = &library_.bookmarks();
    bookmarks.dialogs = setup.dialogs;
    bookmarks.language = setup.language;
    // The callbacks capture this and live inside commands_, which the side owns, so they never
    // outlive it.
    commands_ = std::make_unique<BookmarkCommands>(std::move(bookmarks));

    const ActionSet& actionSet = *setup.actions;
    // Member-function pointers let one loop connect and enable both commands.
    const std::pair<ActionName, void (BookmarkCommands::*)()> handlers[] = {
        {actions::SQnew, &BookmarkCommands::addBookmark},
        {actions::SQdel, &BookmarkCommands::deleteBookmark},
    };
    for (const auto& [name, handler] : handlers) {
        QAction* command = actionSet[name];
        connect(command, &QAction::triggered, commands_.get(), handler);
        command->setEnabled(true);
    }
    QAction* reload = actionSet[actions::UpSQ1];
    // A lambda is used because connecting reloadBookmarks directly would pass triggered's checked
    // flag as its argument.
    connect(reload, &QAction::triggered, commands_.get(), [this]() -> void { commands_->reloadBookmarks(); });
    reload->setEnabled(true);
    connect(commands_.get(), &BookmarkCommands::noticeShown, setup.hints, &QLabel::setText);
    // The history shows a renamed note under its new caption.
    connect(&library_.notes().tree(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) -> void {
                // Only caption changes matter: column 0 with DisplayRole among the roles. A signal
                // with an empty roles list also returns here.
                if (first.column() != 0 || !roles.contains(Qt::DisplayRole))
                    return;
                const NoteTreeModel& notes = library_.notes().tree();
                // Every row of the changed range is followed; rows 3 to 5 under one parent give
                // three calls.
                for (int row = first.row(); row <= last.row(); ++row) {
                    const NodeRecord& note = notes.record(first.siblingAtRow(row));
                    // A failure is logged, and the loop goes on with the next row.
                    if (const Status followed = followRenamedNote(
                            library_.bookmarks(), library_.openNotebookId(), note.id, note.caption);
                        !followed)
                        qWarning("%s", qPrintable(followed.error().text()));
                }
            });
}

BookmarkSide::~BookmarkSide() = default;

QString BookmarkSide::loadAtStart() {
    return commands_->reloadBookmarks(true);
}

bool BookmarkSide::openNote(const QString& notebookId, const QString& noteId) {
    Q_UNUSED(notebookId);
    // The note is looked up by id in the open notebook's tree only, and an unknown id gives false.
    const QModelIndex note = library_.notes().tree().findById(noteId);
    if (!note.isValid())
        return false;
    // The note opens without adding a history entry.
    trees_.openWithoutHistory(note);
    return true;
}

bool BookmarkSide::notebookExists(const QString& notebookId) const {
    const Result<QList<NotebookEntry>> notebooks = library_.archive().notebooks();
    // When the index cannot be read, the note's absence is the better-founded thing to say.
    if (!notebooks)
        return true;
    // A false result means the index was read and no entry carries this id.
    for (const NotebookEntry& entry : notebooks.value()) {
        if (entry.id == notebookId)
            return true;
    }
    return false;
}

} // namespace zk
