/*
 * Carries out the bookmark commands of the side panel (reload, add, delete and open) on a
 * BookmarkStore shown in a BookmarkTreeView. Both arrive through a BookmarkSetup, together with
 * callbacks for the active page, the notebook, the current note and opening a note. Messages are
 * looked up by key in the language, with a built-in text passed along. Adding asks for a caption,
 * stores the bookmark, saves it and reveals it. Deleting asks for confirmation first. Opening a
 * bookmark that leads nowhere shows a tooltip notice rather than a dialog.
 */
#include "panels/bookmarks/window/BookmarkCommands.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "panels/bookmarks/BookmarkCaption.h"
#include "panels/bookmarks/BookmarkLoad.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/BookmarkStore.h"
#include "store/Lifecycle.h"

#include <QToolTip>

namespace zk {

BookmarkCommands::BookmarkCommands(BookmarkSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    // Every collaborator and callback must be set here, because the methods below dereference and
    // call them without checks.
    Q_ASSERT(setup_.activePage && setup_.notebookId && setup_.currentSource && setup_.openNote &&
             setup_.notebookExists && setup_.tabCaption && setup_.view && setup_.bookmarks &&
             setup_.dialogs && setup_.language);
    // The view shows the store's own tree model, so every index used below belongs to both.
    setup_.view->setModel(&setup_.bookmarks->tree());
    connect(setup_.view, &BookmarkTreeView::openButtonClicked, this, &BookmarkCommands::openBookmark);
    // Failures the store signals while saving are shown the same way as those of the commands.
    connect(setup_.bookmarks, &BookmarkStore::saveFailed, this,
            [this](const Error& error) -> void { showError(failureText(error)); });
}

void BookmarkCommands::showError(const QString& text) const {
    setup_.dialogs->showInfo(text);
}

QString BookmarkCommands::failureText(const Error& error) const {
    return zk::failureText(setup_.language, "SQSaveErr", QStringLiteral("书签没有保存。"), error);
}

QString BookmarkCommands::loadMessage(const BookmarkLoadReport& report, const QString& path) const {
    // The store loaded without warnings, so there is nothing to say. Otherwise the English report
    // also goes to the log.
    if (report.isClean()) {
        return {};
    }
    qWarning("%s", qPrintable(report.message(path)));
    const LanguageText* language = setup_.language;
    QStringList lines;
    // The user's message keeps the report's order: the failure, the kept name, what happened next,
    // then the skipped items.
    if (!report.failure.isEmpty()) {
        lines.append(messageText(language, "SQLoadErr", QStringLiteral("书签库无法读取：%1")).arg(path));
        if (!report.keptAs.isEmpty()) {
            lines.append(
                messageText(language, "SQKeptAs", QStringLiteral("原文件已另存为 %1。")).arg(report.keptAs));
        }
        lines.append(report.startedAfresh
                         ? messageText(language, "SQFresh", QStringLiteral("已新建一个空的书签库。"))
                         : messageText(language, "SQNotKept",
                                       QStringLiteral("在书签库能再次读取之前，书签和打开记录不会保存。")));
    }
    if (!report.warnings.isEmpty()) {
        // Only the number of warnings is shown; their texts went to the log above.
        lines.append(
            messageText(language, "SQSkipped", QStringLiteral("书签库 %1 中有 %2 项无法读取，已跳过。"))
                .arg(path)
                .arg(report.warnings.size()));
    }
    return lines.join(QLatin1Char('\n'));
}

// The message is returned even when quiet is set, so the caller can still use it.
QString BookmarkCommands::reloadBookmarks(bool quiet) {
    BookmarkStore& store = *setup_.bookmarks;
    store.setHistoryCaption(setup_.language->text(QStringLiteral("CAP"), QStringLiteral("SQsys")));
    const QString& path = setup_.storePath;
    const BookmarkLoadReport report = loadBookmarksOrStartAfresh(store, path);
    // The history is where the user looks first; bookmarks stay folded as the user left them.
    const QModelIndex history = store.tree().historyRoot();
    // An invalid index means there is no history node to expand.
    if (history.isValid()) {
        setup_.view->expand(history);
    }
    const QString message = loadMessage(report, path);
    if (!quiet && !message.isEmpty()) {
        showError(message);
    }
    return message;
}

void BookmarkCommands::addBookmark() {
    // With no open notebook or no current note there is nothing to bookmark, and the prompt is not
    // shown.
    const QString notebookId = setup_.notebookId();
    if (notebookId.isEmpty()) {
        return;
    }
    const BookmarkSource source = setup_.currentSource();
    if (source.noteId.isEmpty()) {
        return;
    }
    // The offer is the current note's caption, cut to 20 characters.
    const QString proposal = proposedBookmarkCaption(source.caption);
    const QString answer = setup_.dialogs->askText(
        's', setup_.language->text(QStringLiteral("Mess"), QStringLiteral("SQNewMes")), proposal);
    // The answer "[]" ends the command without adding anything.
    if (answer == QStringLiteral("[]")) {
        return;
    }
    // The page is checked only after the prompt, so a page other than Notes or Bookmarks at that
    // moment drops the answer.
    const SidePage page = setup_.activePage();
    if (page != SidePage::Notes && page != SidePage::Bookmarks) {
        return;
    }
    BookmarkStore& store = *setup_.bookmarks;
    // The caption is the cleaned answer, or the offer when the answer cleans to nothing. The
    // view's first selected node goes along as the last argument.
    const Result<QString> key = store.addBookmark(chosenBookmarkCaption(proposal, answer), notebookId,
                                                  source.noteId, QString(), setup_.view->firstSelected());
    if (!key) {
        showError(failureText(key.error()));
        return;
    }
    // A failed save is reported, but the bookmark stays in the tree and is still revealed.
    if (const Status saved = store.saveBookmarks(); !saved) {
        showError(failureText(saved.error()));
    }
    revealBookmark(key.value());
}

void BookmarkCommands::revealBookmark(const QString& key) {
    const QModelIndex added = setup_.bookmarks->tree().findById(key);
    // Expands each ancestor, from the parent upward, so a bookmark added under folded nodes is
    // visible before the view scrolls to it.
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
    // Nothing is deleted while a caption is being edited or when nothing is selected.
    if (view.isEditing() || selection.isEmpty()) {
        return;
    }
    BookmarkStore& store = *setup_.bookmarks;
    const QModelIndex history = store.tree().historyRoot();
    // A selected history root is deselected in the view before the deletion is collected.
    if (history.isValid() && selection.contains(history)) {
        view.selectionModel()->select(history, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    // With no keys collected there is nothing to confirm.
    const BookmarkDeletion deletion = store.collectDeletion(selection);
    if (deletion.keys.isEmpty()) {
        return;
    }
    // The question starts with the tab caption, then lists the collected captions along with the
    // language's ShowDel text.
    const QString question =
        deletionQuestion(setup_.tabCaption() + QStringLiteral(": "), deletion.captions,
                         setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ShowDel")));
    if (!setup_.dialogs->askYesNo(question)) {
        return;
    }
    // A failure here is shown with the same save-error heading as the other commands.
    if (const Status removed = store.removeBookmarks(selection); !removed) {
        showError(failureText(removed.error()));
    }
}

void BookmarkCommands::openBookmark(const QModelIndex& index, const QPoint& globalPos) {
    if (setup_.activePage() != SidePage::Bookmarks || !index.isValid()) {
        return;
    }
    const BookmarkStore& store = *setup_.bookmarks;
    // The click may land in any column, so its column-0 sibling is the one compared with the
    // history root.
    if (index.siblingAtColumn(0) == store.tree().historyRoot()) {
        return;
    }
    const QString caption = store.tree().record(index).caption;
    const BookmarkTarget target = store.target(index);
    // An incomplete target gets a notice rather than an attempt to open it.
    if (!target.isComplete()) {
        notice(messageText(setup_.language, "SQNoTarget", QStringLiteral("书签“%1”没有指明通向哪篇笔记。"))
                   .arg(caption),
               globalPos);
        return;
    }
    // The notices below only explain why opening failed: the notebook is gone, the note is in
    // another notebook, or the note is gone from this one.
    if (setup_.openNote(target.notebookId, target.noteId)) {
        return;
    }
    if (!setup_.notebookExists(target.notebookId)) {
        notice(messageText(setup_.language, "SQNoNotebook", QStringLiteral("书签“%1”所在的笔记本已不存在。"))
                   .arg(caption),
               globalPos);
    } else if (target.notebookId != setup_.notebookId()) {
        notice(messageText(setup_.language, "SQOtherNotebook",
                           QStringLiteral("书签“%1”的笔记在另一个笔记本中：请先打开那个笔记本。"))
                   .arg(caption),
               globalPos);
    } else {
        notice(
            messageText(setup_.language, "SQNoNote", QStringLiteral("书签“%1”的笔记已不存在。")).arg(caption),
            globalPos);
    }
}

void BookmarkCommands::notice(const QString& text, const QPoint& globalPos) {
    // The last notice is kept and emitted, so it can be read apart from the tooltip.
    lastNotice_ = text;
    Q_EMIT noticeShown(text);
    // A null position places the tooltip at the centre of the open button of the view's current
    // row.
    const QPoint at = globalPos.isNull() ? setup_.view->viewport()->mapToGlobal(
                                               setup_.view->buttonRect(setup_.view->currentIndex()).center())
                                         : globalPos;
    QToolTip::showText(at, text, setup_.view);
}

} // namespace zk
