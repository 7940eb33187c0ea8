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
#include <QGuiApplication>

namespace zk {

namespace {

// A command's caption as the user reads it: "&&" stands for "&", a single "&" marks the mnemonic.
QString PlainCaption(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        plain += text.at(i);
    }
    return plain;
}

} // namespace

NoteTreeCommands::NoteTreeCommands(NoteTreeSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    Q_ASSERT(setup_.notesView && setup_.diaryView && setup_.notes && setup_.diary && setup_.lifecycle &&
             setup_.dialogs && setup_.language && setup_.settings && setup_.action && setup_.activePage &&
             setup_.textSlot && setup_.notebookCaption);
    if (!setup_.keyboardModifiers) {
        setup_.keyboardModifiers = &QGuiApplication::queryKeyboardModifiers;
    }
    setup_.notesView->setModel(&setup_.notes->tree());
    setup_.diaryView->setModel(&setup_.diary->tree());
    connectView(*setup_.notesView);
    connectView(*setup_.diaryView);
    if (setup_.bookmarkView != nullptr) {
        connect(setup_.bookmarkView, &NoteTreeView::middleButtonPressed, this,
                &NoteTreeCommands::BJUnSeExecute);
    }

    connectAction("BJLisAdd", &NoteTreeCommands::BJLisAddExecute);
    connectAction("NewBJBut", &NoteTreeCommands::NewBJButExecute);
    connectAction("BJchongMM", &NoteTreeCommands::BJchongMMExecute);
    connectAction("BJdel", &NoteTreeCommands::BJdelExecute);
    connectAction("BJup", &NoteTreeCommands::BJupExecute);
    connectAction("BListSave", &NoteTreeCommands::BListSaveExecute);
    connectAction("BJEdit", &NoteTreeCommands::BJEditExecute);
    connectAction("BJSeAll", &NoteTreeCommands::BJSeAllExecute);
    connectAction("BJFanSe", &NoteTreeCommands::BJFanSeExecute);
    connectAction("BJUnSe", &NoteTreeCommands::BJUnSeExecute);
    connectAction("BJListSize", &NoteTreeCommands::BJListColumnsExecute);
    connectAction("BJListTime", &NoteTreeCommands::BJListColumnsExecute);
    connectAction("BJListXuHao", &NoteTreeCommands::BJListColumnsExecute);
    connectAction("BJShJi", &NoteTreeCommands::BJShJiExecute);
    connectAction("BJShang", &NoteTreeCommands::BJShangExecute);
    connectAction("BJXia", &NoteTreeCommands::BJXiaExecute);
    connectAction("BJHouTui", &NoteTreeCommands::BJHouTuiExecute);
    connectAction("BJQianJing", &NoteTreeCommands::BJQianJingExecute);

    setup_.lifecycle->setEditorCloser(
        [this](const QString& noteId) { Q_EMIT closeEditorsRequested(noteId); });
    connect(setup_.notes, &Notebook::saveFailed, this, &NoteTreeCommands::showError);
    connect(setup_.diary, &Notebook::saveFailed, this, &NoteTreeCommands::showError);

    const NoteTreeModel* notesTree = &setup_.notes->tree();
    connect(notesTree, &QAbstractItemModel::rowsInserted, this, &NoteTreeCommands::scheduleCountUpdate);
    connect(notesTree, &QAbstractItemModel::rowsRemoved, this, &NoteTreeCommands::scheduleCountUpdate);
    connect(notesTree, &QAbstractItemModel::modelReset, this, &NoteTreeCommands::scheduleCountUpdate);
    scheduleCountUpdate();
}

NoteTreeCommands::~NoteTreeCommands() {
    setup_.lifecycle->setEditorCloser({});
}

void NoteTreeCommands::connectAction(const char* name, void (NoteTreeCommands::*handler)()) {
    QAction* action = setup_.action(QLatin1String(name));
    if (action == nullptr) {
        return;
    }
    connect(action, &QAction::triggered, this, handler);
    action->setEnabled(true);
}

void NoteTreeCommands::connectView(NoteTreeView& view) {
    connect(&view, &QAbstractItemView::clicked, this, &NoteTreeCommands::ListTreeClick);
    connect(&view, &NoteTreeView::middleButtonPressed, this, &NoteTreeCommands::BJUnSeExecute);
    connect(&view, &NoteTreeView::captionEdited, this,
            [this, &view](const QModelIndex& index, const QString& typed) {
                ListTreeNewText(view, index, typed);
            });
}

NoteTreeView* NoteTreeCommands::CurrentTree(bool withBookmarks) const {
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
    return view == setup_.diaryView ? 2 : 1;
}

void NoteTreeCommands::showError(const Error& error) const {
    setup_.dialogs->ShowInfo(error.text());
}

void NoteTreeCommands::ListTreeNewText(NoteTreeView& view, const QModelIndex& index,
                                       const QString& typedText) {
    if (&view != setup_.notesView && &view != setup_.diaryView) {
        return;
    }
    const NoteTreeModel* tree = view.treeModel();
    const QString noteId = tree->record(index).id;
    const QString caption = kindOf(&view) == 1
                                ? setup_.textSlot(QStringLiteral("BJqz")) + setup_.notebookCaption() +
                                      QStringLiteral(" | ") + typedText
                                : setup_.textSlot(QStringLiteral("RJqz")) + typedText;
    Q_EMIT noteRenamed(noteId, typedText, caption);
}

void NoteTreeCommands::addNote(int kind, const QString& caption, NoteTreeView& view) {
    // While a note is being opened nothing is added, and nothing needs saying: the click is simply early.
    if (setup_.lifecycle->isBusy()) {
        return;
    }
    const bool shift = setup_.keyboardModifiers().testFlag(Qt::ShiftModifier);
    const Result<QString> id = setup_.lifecycle->AddNote(kind, caption, view.firstSelected(), shift);
    if (!id) {
        showError(id.error());
        return;
    }
    // The new node is neither selected nor opened, but it should not land unseen in a closed folder.
    const QModelIndex added = view.treeModel()->findById(id.value());
    for (QModelIndex up = added.parent(); up.isValid(); up = up.parent()) {
        view.expand(up);
    }
    view.scrollTo(added);
}

void NoteTreeCommands::BJLisAddExecute() {
    const QAction* self = setup_.action(QStringLiteral("BJLisAdd"));
    addNote(1, self != nullptr ? PlainCaption(self->text()) : QString(), *setup_.notesView);
}

void NoteTreeCommands::NewBJButExecute() {
    switch (setup_.activePage()) {
    case SidePage::Notes:
        BJLisAddExecute();
        break;
    case SidePage::Diary:
        // An empty caption makes the year, month or date-and-time entry that fits under the selection.
        addNote(2, QString(), *setup_.diaryView);
        break;
    case SidePage::Bookmarks:
        if (QAction* newBookmark = setup_.action(QStringLiteral("SQnew"))) {
            newBookmark->trigger();
        }
        break;
    case SidePage::Other:
        break;
    }
}

void NoteTreeCommands::BJchongMMExecute() {
    NoteTreeView* view = CurrentTree(true);
    if (view == nullptr || view->isEditing()) {
        return;
    }
    const QModelIndex first = view->firstSelected();
    if (!first.isValid() ||
        (setup_.activePage() == SidePage::Bookmarks && first == view->treeModel()->historyRoot())) {
        return;
    }
    for (QModelIndex up = first.parent(); up.isValid(); up = up.parent()) {
        view->expand(up);
    }
    view->scrollTo(first);
    view->setFocus();
    view->edit(first);
}

void NoteTreeCommands::BJdelExecute() {
    NoteTreeView* view = CurrentTree(false);
    if (view == nullptr || view->isEditing()) {
        return;
    }
    const QModelIndexList selection = view->selectedNodes();
    if (selection.isEmpty()) {
        return;
    }
    const int kind = kindOf(view);
    const CollectedSelection collected = CollectSelection(1, *view->treeModel(), selection);
    const QString question = DeletionQuestion(
        setup_.textSlot(kind == 1 ? QStringLiteral("BJqz") : QStringLiteral("RJqz")), collected.first,
        setup_.language->LangText(QStringLiteral("Mess"), QStringLiteral("ShowDel")));
    if (!setup_.dialogs->AskYesNo(question)) {
        return;
    }
    const Result<DeletionReport> report = setup_.lifecycle->DeleteNotes(kind, selection);
    if (!report) {
        showError(report.error());
        return;
    }
    if (report->deletedIds.contains(currentNote_.id)) {
        currentNote_ = NodeRecord();
    }
    if (!report->filesNotDeleted.isEmpty()) {
        QStringList lines;
        for (const Error& error : report->filesNotDeleted) {
            lines.append(error.text());
        }
        setup_.dialogs->ShowInfo(lines.join(QLatin1Char('\n')));
    }
}

void NoteTreeCommands::BJupExecute() {
    switch (setup_.activePage()) {
    case SidePage::Notes:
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

void NoteTreeCommands::BListSaveExecute() {
    if (Status saved = setup_.notes->save(); !saved) {
        showError(saved.error());
    }
}

void NoteTreeCommands::BJEditExecute() {
    const QAction* self = setup_.action(QStringLiteral("BJEdit"));
    if (self == nullptr) {
        return;
    }
    const bool editable = self->isChecked();
    Q_EMIT editModeChanged(editable);
    if (Status written = AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::EditM, editable);
        !written) {
        showError(written.error());
    }
}

void NoteTreeCommands::BJSeAllExecute() {
    if (NoteTreeView* view = CurrentTree(true)) {
        view->selectEveryNode();
        view->setFocus();
    }
}

void NoteTreeCommands::BJFanSeExecute() {
    if (NoteTreeView* view = CurrentTree(true)) {
        view->invertSelection();
    }
}

void NoteTreeCommands::BJUnSeExecute() {
    if (NoteTreeView* view = CurrentTree(true)) {
        view->clearSelection();
    }
}

void NoteTreeCommands::BJListColumnsExecute() {
    const std::pair<const char*, NoteTreeModel::Column> checks[] = {
        {"BJListSize", NoteTreeModel::SizeColumn},
        {"BJListTime", NoteTreeModel::TimeColumn},
        {"BJListXuHao", NoteTreeModel::PositionColumn},
    };
    for (const auto& [name, column] : checks) {
        const QAction* check = setup_.action(QLatin1String(name));
        const bool shown = check != nullptr && check->isChecked();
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
    countUpdatePending_ = true;
    QMetaObject::invokeMethod(this, &NoteTreeCommands::updateCount, Qt::QueuedConnection);
}

void NoteTreeCommands::updateCount() {
    countUpdatePending_ = false;
    Q_EMIT noteCountTextChanged(setup_.textSlot(QStringLiteral("BJqz")) +
                                QString::number(setup_.notes->tree().nodeCount()));
}

} // namespace zk
