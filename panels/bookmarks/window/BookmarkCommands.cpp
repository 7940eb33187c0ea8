#include "panels/bookmarks/window/BookmarkCommands.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "panels/bookmarks/BookmarkCaption.h"
#include "panels/bookmarks/BookmarkLoad.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/BookmarkStore.h"
#include "store/Lifecycle.h"

#include <QToolTip>

namespace zk {

BookmarkCommands::BookmarkCommands(BookmarkSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    Q_ASSERT(setup_.activePage && setup_.notebookId && setup_.currentSource && setup_.openNote &&
             setup_.notebookExists && setup_.tabCaption && setup_.view && setup_.bookmarks &&
             setup_.dialogs && setup_.language);
    setup_.view->setModel(&setup_.bookmarks->tree());
    connect(setup_.view, &BookmarkTreeView::openButtonClicked, this, &BookmarkCommands::openBookmark);
    connect(setup_.bookmarks, &BookmarkStore::saveFailed, this,
            [this](const Error& error) -> void { showError(error.text()); });
}

void BookmarkCommands::showError(const QString& text) const {
    setup_.dialogs->showInfo(text);
}

QString BookmarkCommands::reloadBookmarks(bool quiet) {
    BookmarkStore& store = *setup_.bookmarks;
    store.setHistoryCaption(setup_.language->text(QStringLiteral("CAP"), QStringLiteral("SQsys")));
    const QString& path = setup_.storePath;
    const BookmarkLoadReport report = loadBookmarksOrStartAfresh(store, path);
    // The history is where the user looks first; bookmarks stay folded as the user left them.
    const QModelIndex history = store.tree().historyRoot();
    if (history.isValid()) {
        setup_.view->expand(history);
    }
    const QString message = report.message(path);
    if (!quiet && !message.isEmpty()) {
        showError(message);
    }
    return message;
}

void BookmarkCommands::addBookmark() {
    const QString notebookId = setup_.notebookId();
    if (notebookId.isEmpty()) {
        return;
    }
    const BookmarkSource source = setup_.currentSource();
    if (source.noteId.isEmpty()) {
        return;
    }
    const QString proposal = proposedBookmarkCaption(source.caption);
    const QString answer = setup_.dialogs->askText(
        's', setup_.language->text(QStringLiteral("Mess"), QStringLiteral("SQNewMes")), proposal);
    if (answer == QStringLiteral("[]")) {
        return;
    }
    const SidePage page = setup_.activePage();
    if (page != SidePage::Notes && page != SidePage::Bookmarks) {
        return;
    }
    BookmarkStore& store = *setup_.bookmarks;
    const Result<QString> key = store.addBookmark(chosenBookmarkCaption(proposal, answer), notebookId,
                                                  source.noteId, QString(), setup_.view->firstSelected());
    if (!key) {
        showError(key.error().text());
        return;
    }
    if (const Status saved = store.saveBookmarks(); !saved) {
        showError(saved.error().text());
    }
    revealBookmark(key.value());
}

void BookmarkCommands::revealBookmark(const QString& key) {
    const QModelIndex added = setup_.bookmarks->tree().findById(key);
    for (QModelIndex up = added.parent(); up.isValid(); up = up.parent()) {
        setup_.view->expand(up);
    }
    setup_.view->scrollTo(added);
}

void BookmarkCommands::deleteBookmark() {
    // The Delete key reaches this command only inside the bookmark tree; from a menu on another page it
    // would otherwise read the bookmark selection the user cannot see.
    if (setup_.activePage() != SidePage::Bookmarks) {
        return;
    }
    BookmarkTreeView& view = *setup_.view;
    const QModelIndexList selection = view.selectedNodes();
    if (view.isEditing() || selection.isEmpty()) {
        return;
    }
    BookmarkStore& store = *setup_.bookmarks;
    const QModelIndex history = store.tree().historyRoot();
    if (history.isValid() && selection.contains(history)) {
        view.selectionModel()->select(history, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    const BookmarkDeletion deletion = store.collectDeletion(selection);
    if (deletion.keys.isEmpty()) {
        return;
    }
    const QString question =
        deletionQuestion(setup_.tabCaption() + QStringLiteral(": "), deletion.captions,
                         setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ShowDel")));
    if (!setup_.dialogs->askYesNo(question)) {
        return;
    }
    if (const Status removed = store.removeBookmarks(selection); !removed) {
        showError(removed.error().text());
    }
}

void BookmarkCommands::openBookmark(const QModelIndex& index, const QPoint& globalPos) {
    if (setup_.activePage() != SidePage::Bookmarks || !index.isValid()) {
        return;
    }
    const BookmarkStore& store = *setup_.bookmarks;
    if (index.siblingAtColumn(0) == store.tree().historyRoot()) {
        return;
    }
    const QString caption = store.tree().record(index).caption;
    const BookmarkTarget target = store.target(index);
    if (!target.isComplete()) {
        notice(QStringLiteral("The bookmark \"%1\" does not say which note it leads to.").arg(caption),
               globalPos);
        return;
    }
    if (setup_.openNote(target.notebookId, target.noteId)) {
        return;
    }
    if (!setup_.notebookExists(target.notebookId)) {
        notice(QStringLiteral("The notebook of the bookmark \"%1\" no longer exists.").arg(caption),
               globalPos);
    } else if (target.notebookId != setup_.notebookId()) {
        notice(QStringLiteral("The note of the bookmark \"%1\" is in another notebook: open that notebook "
                              "first.")
                   .arg(caption),
               globalPos);
    } else {
        notice(QStringLiteral("The note of the bookmark \"%1\" no longer exists.").arg(caption), globalPos);
    }
}

void BookmarkCommands::notice(const QString& text, const QPoint& globalPos) {
    lastNotice_ = text;
    Q_EMIT noticeShown(text);
    const QPoint at = globalPos.isNull() ? setup_.view->viewport()->mapToGlobal(
                                               setup_.view->buttonRect(setup_.view->currentIndex()).center())
                                         : globalPos;
    QToolTip::showText(at, text, setup_.view);
}

} // namespace zk
