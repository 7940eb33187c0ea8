/*
 * Opens notes from the trees and moves through them. openFocusedNote reads the focused node of the
 * active page's tree, records it in currentNote_ and hands its id to the editor through
 * openNoteRequested. The Lifecycle's busy flag stays raised for the whole opening, so a second
 * opening or an add started meanwhile returns at once. Parent, previous and next steps, history
 * back and forward, and bookmark openings each select a node and then open it through
 * openNavigated. Its navigating_ flag keeps those openings out of the history and lets the notes
 * tree open whatever page is shown.
 */
#include "common/Dialogs.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/History.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <optional>

namespace zk {

void NoteTreeCommands::openFocusedNote() {
    Lifecycle& lifecycle = *setup_.lifecycle;
    if (lifecycle.isBusy()) {
        return;
    }
    lifecycle.setBusy(true);
    // Cleared first, so a focus that yields no note leaves currentNote_ empty and nothing opens.
    currentNote_ = NodeRecord();
    std::optional<Error> historyError;
    const SidePage page = setup_.activePage();
    const QModelIndex noteFocus = setup_.notesView->currentIndex().siblingAtColumn(0);
    const QModelIndex diaryFocus = setup_.diaryView->currentIndex().siblingAtColumn(0);
    // While navigating, the notes tree is used even when another page is shown. The diary needs a
    // selection as well as a focus.
    if ((page == SidePage::Notes && noteFocus.isValid()) || navigating_) {
        if (noteFocus.isValid()) {
            currentNote_ = setup_.notes->tree().record(noteFocus);
            // Only user openings with a bookmark store add a history entry. Failing to record one
            // does not stop the opening.
            if (!navigating_ && setup_.bookmarks != nullptr) {
                const Result<QString> entry = recordOpenedNote(*setup_.bookmarks, currentNote_.caption,
                                                               setup_.notes->notebookId(), currentNote_.id);
                if (!entry) {
                    historyError = entry.error();
                }
            }
        }
    } else if (page == SidePage::Diary && diaryFocus.isValid() &&
               setup_.diaryView->selectionModel()->hasSelection()) {
        currentNote_ = setup_.diary->tree().record(diaryFocus);
    }
    if (!currentNote_.id.isEmpty()) {
        Q_EMIT openNoteRequested(currentNote_.id);
    }
    // The history error is shown only after the flag is down and the note has been handed over.
    lifecycle.setBusy(false);
    if (historyError) {
        showError(*historyError);
    }
}

void NoteTreeCommands::navigate(Step step) {
    NoteTreeView* view = currentTree(true);
    if (view == nullptr || view->isEditing()) {
        return;
    }
    // The step starts from the focused node itself, whichever column holds the focus.
    const QModelIndex focused = view->currentIndex().siblingAtColumn(0);
    if (!focused.isValid()) {
        return;
    }
    QModelIndex target;
    if (step == Step::Parent) {
        target = focused.parent();
    } else {
        const QModelIndexList order = view->treeModel()->preOrder();
        // Example: in pre-order A, A1, B with A1 focused, Next gives B and Previous gives A.
        // Previous from A reaches position -1, and nothing happens.
        const qsizetype at = order.indexOf(focused) + (step == Step::Next ? 1 : -1);
        if (at >= 0 && at < order.size()) {
            target = order.at(at);
        }
    }
    if (!target.isValid()) {
        return;
    }
    view->selectOnly(target);
    // Only the notes tree on the notes page opens the note; elsewhere the step just moves the
    // selection.
    if (view == setup_.notesView && setup_.activePage() == SidePage::Notes) {
        openNavigated();
    }
}

void NoteTreeCommands::openNavigated() {
    navigating_ = true;
    openFocusedNote();
    navigating_ = false;
}

void NoteTreeCommands::selectParentNote() {
    navigate(Step::Parent);
}

void NoteTreeCommands::openPreviousNote() {
    navigate(Step::Previous);
}

void NoteTreeCommands::openNextNote() {
    navigate(Step::Next);
}

void NoteTreeCommands::goBack() {
    if (setup_.bookmarks == nullptr) {
        return;
    }
    // A result of 0 or less means there is no entry that way, and nothing opens.
    if (const int n = historyBack(*setup_.bookmarks); n > 0) {
        openHistoryEntry(n);
    }
}

void NoteTreeCommands::goForward() {
    if (setup_.bookmarks == nullptr) {
        return;
    }
    if (const int n = historyForward(*setup_.bookmarks); n > 0) {
        openHistoryEntry(n);
    }
}

void NoteTreeCommands::openHistoryEntry(int n) {
    if (setup_.bookmarks == nullptr) {
        return;
    }
    // An invalid index from the history lookup opens nothing and leaves the selection as it was.
    const QModelIndex note = zk::openHistoryEntry(*setup_.bookmarks, n, setup_.notes->tree());
    if (!note.isValid()) {
        return;
    }
    setup_.notesView->selectOnly(note);
    openNavigated();
}

void NoteTreeCommands::openWithoutHistory(const QModelIndex& note) {
    if (!note.isValid()) {
        return;
    }
    setup_.notesView->selectOnly(note);
    openNavigated();
}

} // namespace zk
