/*
 * Connects the note and diary trees, and the bookmark tree when there is one, to the main window's
 * actions. Each command becomes a call on the Lifecycle, on the stores' trees or on the views.
 * Most commands first pick the active page's tree through currentTree, so one action serves
 * whichever page allows it. Adding a note opens its caption for typing and remembers the note in
 * namingNoteId_, so that ending the edit with the keys still in the tree opens the note. Editor
 * windows are reached only through signals, including the closer the Lifecycle calls before
 * deleting, which the destructor withdraws.
 */
#include "ui/tree/NoteTreeCommands.h"

#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QSet>

namespace zk {

namespace {

// A command's caption as the user reads it: "&&" stands for "&", a single "&" marks the mnemonic.
QString plainCaption(const QString& text) {
    // Example: "&Add && go" gives "Add & go". Each "&" is dropped and the character after it kept,
    // so a doubled "&" leaves one; a trailing "&" has nothing after it and stays.
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        plain += text.at(i);
    }
    return plain;
}

// The command's caption, numbered when a note of the tree already has it: a new note opens with its caption
// ready for typing, and one kept as proposed must still be told apart from the last.
QString freshCaption(const QString& base, const NoteTreeModel& tree) {
    // Captions at every depth count, so the number is unique across the whole tree, not only among
    // siblings. Example: with "Note" and "Note 2" taken the result is "Note 3"; with only "Note 3"
    // taken, "Note" itself is still free.
    QSet<QString> taken;
    for (const QModelIndex& node : tree.preOrder()) {
        taken.insert(tree.record(node).caption);
    }
    if (!taken.contains(base)) {
        return base;
    }
    int number = 2;
    while (taken.contains(QStringLiteral("%1 %2").arg(base).arg(number))) {
        ++number;
    }
    return QStringLiteral("%1 %2").arg(base).arg(number);
}

} // namespace

NoteTreeCommands::NoteTreeCommands(NoteTreeSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    Q_ASSERT(setup_.notesView && setup_.diaryView && setup_.notes && setup_.diary && setup_.lifecycle &&
             setup_.dialogs && setup_.language && setup_.settings && setup_.activePage &&
             setup_.notesPrefix && setup_.diaryPrefix && setup_.notebookCaption);
    // Without a supplied keyboard query, the real modifier state is read each time a command runs.
    if (!setup_.keyboardModifiers) {
        setup_.keyboardModifiers = &QGuiApplication::queryKeyboardModifiers;
    }
    // The views show the stores' own tree models, so changes in the stores appear in them
    // directly.
    setup_.notesView->setModel(&setup_.notes->tree());
    setup_.diaryView->setModel(&setup_.diary->tree());
    connectView(*setup_.notesView);
    connectView(*setup_.diaryView);
    // The bookmark view is optional. Its middle button clears the selection of the active page's
    // tree, like the other trees.
    if (setup_.bookmarkView != nullptr) {
        connect(setup_.bookmarkView, &NoteTreeView::middleButtonPressed, this,
                &NoteTreeCommands::selectNoNotes);
    }

    // Each action is enabled once its handler is connected. addBookmark is only triggered by
    // addNoteOnPage, so it is checked here but not connected.
    const NoteTreeActions& actions = setup_.actions;
    connectAction(actions.addChild, &NoteTreeCommands::addChildNote);
    connectAction(actions.addSibling, &NoteTreeCommands::addSiblingNote);
    connectAction(actions.addOnPage, &NoteTreeCommands::addNoteOnPage);
    connectAction(actions.rename, &NoteTreeCommands::renameNote);
    connectAction(actions.remove, &NoteTreeCommands::deleteNotes);
    connectAction(actions.refresh, &NoteTreeCommands::refreshNotes);
    connectAction(actions.saveList, &NoteTreeCommands::saveNoteList);
    connectAction(actions.editable, &NoteTreeCommands::applyEditMode);
    connectAction(actions.selectAll, &NoteTreeCommands::selectAllNotes);
    connectAction(actions.invertSelection, &NoteTreeCommands::invertSelection);
    connectAction(actions.selectNone, &NoteTreeCommands::selectNoNotes);
    connectAction(actions.sizeColumn, &NoteTreeCommands::showChosenColumns);
    connectAction(actions.timeColumn, &NoteTreeCommands::showChosenColumns);
    connectAction(actions.positionColumn, &NoteTreeCommands::showChosenColumns);
    connectAction(actions.parent, &NoteTreeCommands::selectParentNote);
    connectAction(actions.previous, &NoteTreeCommands::openPreviousNote);
    connectAction(actions.next, &NoteTreeCommands::openNextNote);
    connectAction(actions.back, &NoteTreeCommands::goBack);
    connectAction(actions.forward, &NoteTreeCommands::goForward);
    Q_ASSERT(actions.addBookmark);

    // The Lifecycle shuts a note's editors through this closer. The destructor removes it, so the
    // Lifecycle cannot call into a destroyed object.
    setup_.lifecycle->setEditorCloser(
        [this](const QString& noteId) { Q_EMIT closeEditorsRequested(noteId); });
    connect(setup_.notes, &Notebook::saveFailed, this, &NoteTreeCommands::showError);
    connect(setup_.diary, &Notebook::saveFailed, this, &NoteTreeCommands::showError);

    const NoteTreeModel* notesTree = &setup_.notes->tree();
    // Only the notes tree feeds the count, so diary changes do not update it. The call below gives
    // the first count.
    connect(notesTree, &QAbstractItemModel::rowsInserted, this, &NoteTreeCommands::scheduleCountUpdate);
    connect(notesTree, &QAbstractItemModel::rowsRemoved, this, &NoteTreeCommands::scheduleCountUpdate);
    connect(notesTree, &QAbstractItemModel::modelReset, this, &NoteTreeCommands::scheduleCountUpdate);
    scheduleCountUpdate();
}

NoteTreeCommands::~NoteTreeCommands() {
    setup_.lifecycle->setEditorCloser({});
}

void NoteTreeCommands::connectAction(QAction* action, void (NoteTreeCommands::*handler)()) {
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this, handler);
    action->setEnabled(true);
}

void NoteTreeCommands::connectView(NoteTreeView& view) {
    connect(&view, &QAbstractItemView::clicked, this, [this, &view]() {
        openFocusedNote();
        // The click was in the tree, so the keys stay there: F2 renames and the arrows go on through the
        // notes. A click in the editor takes the focus there.
        view.setFocus();
    });
    connect(&view, &NoteTreeView::middleButtonPressed, this, &NoteTreeCommands::selectNoNotes);
    // The window learns the new caption first; then a note just added may open.
    connect(&view, &NoteTreeView::captionEdited, this,
            [this, &view](const QModelIndex& index, const QString& typed) {
                announceRename(view, index, typed);
                openAfterNaming(view, index);
            });
}

void NoteTreeCommands::openAfterNaming(NoteTreeView& view, const QModelIndex& index) {
    // Only the note addNote just created opens after naming. Renames of other notes, or a later
    // edit of this one once the id is cleared, open nothing.
    const QString named = view.treeModel()->record(index).id;
    if (namingNoteId_.isEmpty() || named != namingNoteId_) {
        return;
    }
    namingNoteId_.clear();
    // Named with Enter, the new note is ready for its text; a caption left by clicking elsewhere leaves the
    // user where they went.
    const QWidget* focused = QApplication::focusWidget();
    if (focused != &view && !view.isAncestorOf(focused)) {
        return;
    }
    // The new note is made the only selection before openFocusedNote reads the focus.
    view.selectOnly(index);
    openFocusedNote();
}

NoteTreeView* NoteTreeCommands::currentTree(bool withBookmarks) const {
    // The Other page, and the bookmark page unless asked for, give nullptr, which every caller
    // here treats as nothing to do.
    switch (setup_.activePage()) {
    case SidePage::Notes:
        return setup_.notesView;
    case SidePage::Diary:
        return setup_.diaryView;
    case SidePage::Bookmarks:
        return withBookmarks ? setup_.bookmarkView : nullptr;
    case SidePage::Other:
        break;
    }
    return nullptr;
}

int NoteTreeCommands::kindOf(const NoteTreeView* view) const {
    // Kind 2 is the diary and 1 every other view, the bookmark view included. The kind picks the
    // caption prefix and is passed to the Lifecycle.
    return view == setup_.diaryView ? 2 : 1;
}

void NoteTreeCommands::showError(const Error& error) const {
    setup_.dialogs->showInfo(error.text());
}

void NoteTreeCommands::announceRename(NoteTreeView& view, const QModelIndex& index,
                                      const QString& typedText) {
    // Bookmark renames are not notes, so no editor is told.
    if (&view != setup_.notesView && &view != setup_.diaryView) {
        return;
    }
    const NoteTreeModel* tree = view.treeModel();
    const QString noteId = tree->record(index).id;
    // Example: prefix "Notes: ", notebook "Work" and typed "Plan" give "Notes: Work | Plan". A
    // diary entry gets the diary prefix plus the typed text, with no notebook.
    const QString caption = kindOf(&view) == 1 ? setup_.notesPrefix() + setup_.notebookCaption() +
                                                     QStringLiteral(" | ") + typedText
                                               : setup_.diaryPrefix() + typedText;
    Q_EMIT noteRenamed(noteId, typedText, caption);
}

void NoteTreeCommands::addNote(int kind, const QString& caption, NoteTreeView& view, Place place) {
    // While a note is being opened nothing is added, and nothing needs saying: the click is simply early.
    if (setup_.lifecycle->isBusy()) {
        return;
    }
    // Read when the command runs; per the setup, Shift puts the note at the top level.
    const bool shift = setup_.keyboardModifiers().testFlag(Qt::ShiftModifier);
    const QModelIndex selected = view.firstSelected();
    // Beside anchors at the selected note's parent, so the note lands among its siblings. With
    // nothing selected, both anchors are invalid.
    const QModelIndex anchor = place == Place::Beside ? selected.parent() : selected;
    // An empty caption is passed on unnumbered, leaving the Lifecycle to choose the entry.
    const QString proposed = caption.isEmpty() ? caption : freshCaption(caption, *view.treeModel());
    const Result<QString> id = setup_.lifecycle->addNote(kind, proposed, anchor, shift);
    if (!id) {
        showError(id.error());
        return;
    }
    // The node is looked up by the id the Lifecycle returns.
    const QModelIndex added = view.treeModel()->findById(id.value());
    if (kind != 1) {
        // A diary entry is named by its date; it only must not land unseen in a closed year.
        for (QModelIndex up = added.parent(); up.isValid(); up = up.parent()) {
            view.expand(up);
        }
        view.scrollTo(added);
        return;
    }
    // The new note is selected with its caption open for typing; the keys stay in the tree, so Enter keeps
    // the proposed caption and F2 reopens it.
    view.selectOnly(added);
    view.setFocus();
    // Remembered so that openAfterNaming opens this note once its caption edit ends.
    namingNoteId_ = id.value();
    view.edit(added);
}

void NoteTreeCommands::addChildNote() {
    addNote(1, plainCaption(setup_.actions.addSibling->text()), *setup_.notesView, Place::Under);
}

void NoteTreeCommands::addSiblingNote() {
    addNote(1, plainCaption(setup_.actions.addSibling->text()), *setup_.notesView, Place::Beside);
}

void NoteTreeCommands::addNoteOnPage() {
    switch (setup_.activePage()) {
    case SidePage::Notes:
        addSiblingNote();
        break;
    case SidePage::Diary:
        // An empty caption makes the year, month or date-and-time entry that fits under the selection.
        addNote(2, QString(), *setup_.diaryView);
        break;
    case SidePage::Bookmarks:
        // On the bookmark page this command stands for the bookmark action, which is triggered
        // rather than called.
        setup_.actions.addBookmark->trigger();
        break;
    case SidePage::Other:
        break;
    }
}

void NoteTreeCommands::renameNote() {
    NoteTreeView* view = currentTree(true);
    if (view == nullptr || view->isEditing()) {
        return;
    }
    const QModelIndex first = view->firstSelected();
    // The bookmark tree's history root cannot be renamed; the other trees have no such node.
    if (!first.isValid() ||
        (setup_.activePage() == SidePage::Bookmarks && first == view->treeModel()->historyRoot())) {
        return;
    }
    // Closed ancestors are expanded and the node scrolled into view so the in-place editor is
    // visible.
    for (QModelIndex up = first.parent(); up.isValid(); up = up.parent()) {
        view->expand(up);
    }
    view->scrollTo(first);
    view->setFocus();
    view->edit(first);
}

void NoteTreeCommands::deleteNotes() {
    // Bookmarks are left out: currentTree(false) gives nullptr on that page, so the command does
    // nothing there.
    NoteTreeView* view = currentTree(false);
    if (view == nullptr || view->isEditing()) {
        return;
    }
    const QModelIndexList selection = view->selectedNodes();
    if (selection.isEmpty()) {
        return;
    }
    const int kind = kindOf(view);
    const CollectedSelection collected = collectSelection(1, *view->treeModel(), selection);
    const QString question =
        deletionQuestion(kind == 1 ? setup_.notesPrefix() : setup_.diaryPrefix(), collected.first,
                         setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ShowTrash")));
    // The question comes before the Lifecycle touches anything, so declining changes nothing.
    if (!setup_.dialogs->askYesNo(question)) {
        return;
    }
    const Result<DeletionReport> report = setup_.lifecycle->deleteNotes(kind, selection);
    if (!report) {
        showError(report.error());
        return;
    }
    // The remembered note is forgotten if it was deleted, so currentNote() stops naming it.
    if (report->deletedIds.contains(currentNote_.id)) {
        currentNote_ = NodeRecord();
    }
    // Files left on disk do not undo the deletion; their errors are shown together in one dialog.
    if (!report->filesNotDeleted.isEmpty()) {
        QStringList lines;
        for (const Error& error : report->filesNotDeleted) {
            lines.append(error.text());
        }
        setup_.dialogs->showInfo(lines.join(QLatin1Char('\n')));
    }
}

void NoteTreeCommands::refreshNotes() {
    switch (setup_.activePage()) {
    case SidePage::Notes:
        // Only the notes or diary tree reloads; the other pages have nothing to refresh.
        setup_.notes->reloadTree();
        break;
    case SidePage::Diary:
        setup_.diary->reloadTree();
        break;
    case SidePage::Bookmarks:
    case SidePage::Other:
        break;
    }
}

void NoteTreeCommands::saveNoteList() {
    // Saves the notes' list only; the diary is not saved here.
    if (Status saved = setup_.notes->save(); !saved) {
        showError(saved.error());
    }
}

void NoteTreeCommands::applyEditMode() {
    const bool editable = setup_.actions.editable->isChecked();
    // Editors follow the new mode before the setting is written, so a failed write is reported
    // while the mode still applies.
    Q_EMIT editModeChanged(editable);
    if (Status written = AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::NotesEditable, editable);
        !written) {
        showError(written.error());
    }
}

void NoteTreeCommands::selectAllNotes() {
    if (NoteTreeView* view = currentTree(true)) {
        view->selectEveryNode();
        view->setFocus();
    }
}

void NoteTreeCommands::invertSelection() {
    if (NoteTreeView* view = currentTree(true)) {
        view->invertSelection();
    }
}

void NoteTreeCommands::selectNoNotes() {
    if (NoteTreeView* view = currentTree(true)) {
        view->clearSelection();
    }
}

void NoteTreeCommands::showChosenColumns() {
    // Each checkable action drives the same column in both the notes and diary trees, so the two
    // trees match.
    const std::pair<const QAction*, NoteTreeModel::Column> checks[] = {
        {setup_.actions.sizeColumn, NoteTreeModel::SizeColumn},
        {setup_.actions.timeColumn, NoteTreeModel::TimeColumn},
        {setup_.actions.positionColumn, NoteTreeModel::PositionColumn},
    };
    for (const auto& [check, column] : checks) {
        const bool shown = check->isChecked();
        setup_.notes->tree().setColumnShown(column, shown);
        setup_.diary->tree().setColumnShown(column, shown);
    }
    // An empty tree announces no column change short of a reset, so the views are told here.
    setup_.notesView->applyColumns();
    setup_.diaryView->applyColumns();
}

void NoteTreeCommands::scheduleCountUpdate() {
    // A tree load inserts its nodes one by one; count once when it is done.
    if (countUpdatePending_) {
        return;
    }
    // The flag is set before the queued call is posted and cleared by updateCount, so any number
    // of changes before the event loop runs cost one count.
    countUpdatePending_ = true;
    QMetaObject::invokeMethod(this, &NoteTreeCommands::updateCount, Qt::QueuedConnection);
}

void NoteTreeCommands::updateCount() {
    countUpdatePending_ = false;
    // Example: prefix "Notes: " and 42 nodes give "Notes: 42".
    Q_EMIT noteCountTextChanged(setup_.notesPrefix() + QString::number(setup_.notes->tree().nodeCount()));
}

} // namespace zk
