/*
 * Fills the side panel's trash page and carries out its two commands. The constructor builds the
 * count label, a one-column list and the restore and empty buttons, and ties the page's tab to
 * refresh(), so the list is read again whenever the page becomes current. refresh() stores each
 * branch's top id in its item; restoreChosen() reads that id back from the current item, reads the
 * branch afresh from the trash and sends whole notebooks and note branches down separate paths. A
 * command that gets past its first check ends by relisting and emitting changed().
 */
#include "app/TrashSide.h"

#include "app/SidePanel.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTrashPlaces.h"
#include "store/NoteTrashUpkeep.h"
#include "store/NotebookEditing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zk {

TrashSide::TrashSide(const ClientArea& client, LibraryWorkspace& library, Dialogs& dialogs,
                     const LanguageText& language, NotebookOpener openNotebook, QObject* parent)
    : QObject(parent), library_(library), openNotebook_(std::move(openNotebook)), dialogs_(dialogs),
      language_(language) {
    // The widgets are parented to the page passed in, so the page owns them, and the layout
    // installs itself on it.
    QWidget* page = client.trashPage;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    count_ = new QLabel(page);
    count_->setObjectName(QStringLiteral("TrashCount"));
    count_->setWordWrap(true);
    list_ = new QTreeWidget(page);
    list_->setObjectName(QStringLiteral("TreeHS"));
    // The panel is narrow: each branch takes two lines, its caption above its time and size.
    list_->setColumnCount(1);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setTextElideMode(Qt::ElideNone);
    restore_ = new QPushButton(text("TrashRestore", "恢复"), page);
    restore_->setObjectName(QStringLiteral("TrashRestore"));
    empty_ = new QPushButton(text("TrashEmpty", "清空回收站"), page);
    empty_->setObjectName(QStringLiteral("TrashEmpty"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addWidget(empty_);
    layout->addWidget(count_);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    // Double-clicking a branch restores it exactly as the button does, since both go through the
    // current item.
    connect(restore_, &QPushButton::clicked, this, &TrashSide::restoreChosen);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TrashSide::restoreChosen);
    connect(empty_, &QPushButton::clicked, this, &TrashSide::emptyTrash);
    // Only a switch to this page relists; switching away leaves the list as it was until the page
    // is shown again.
    connect(client.pages, &QTabWidget::currentChanged, this, [this, page, pages = client.pages]() -> void {
        if (pages->currentWidget() == page) {
            refresh();
        }
    });
}

// Looks the key up in the Mess section of the language text; an empty answer, whether the key is
// missing or blank, gives the built-in fallback, read as UTF-8.
QString TrashSide::text(const char* key, const char* fallback) const {
    const QString found = language_.text(QStringLiteral("Mess"), QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

void TrashSide::refresh() {
    list_->clear();
    // The open stores as they stand tell records of cut-short moves apart.
    NoteTrashPlaces places(library_.archive(), &library_.notes(), &library_.diary());
    const QList<TrashedBranch> branches = library_.trash().list(places.check());
    int notes = 0;
    for (const TrashedBranch& branch : branches) {
        auto* item = new QTreeWidgetItem(list_);
        // A whole notebook is shown through the TrashNotebook template with its caption in %1; a
        // note branch shows its caption bare.
        const QString caption = branch.isNotebook()
                                    ? text("TrashNotebook", "笔记本“%1”").arg(branch.caption())
                                    : branch.caption();
        // Each item is two lines: the caption, then the local deletion time as yyyy-MM-dd HH:mm,
        // two spaces and the branch's note count.
        item->setText(0, caption + QLatin1Char('\n') +
                             branch.deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                             QStringLiteral("  ") + text("TrashNotes", "%1 篇").arg(branch.noteIds().size()));
        item->setToolTip(0, item->text(0));
        // Only the top id is kept; restoreChosen() reads the branch afresh from the trash rather
        // than trusting the listed one.
        item->setData(0, Qt::UserRole, branch.topId);
        // The label sums the notes of every listed branch, notebooks included, so a branch of 3
        // notes and a notebook of 5 give 8.
        notes += int(branch.noteIds().size());
    }
    count_->setText(text("TrashCount", "回收站中有 %1 篇笔记。").arg(notes));
    // With nothing listed both buttons are disabled.
    restore_->setEnabled(!branches.isEmpty());
    empty_->setEnabled(!branches.isEmpty());
    if (!branches.isEmpty()) {
        // Selecting the first item lets the restore button work without a click in the list.
        list_->setCurrentItem(list_->topLevelItem(0));
    }
}

// Builds the same place check as refresh() but asks the trash only for its count, without listing
// the branches.
int TrashSide::trashedNotes() const {
    NoteTrashPlaces places(library_.archive(), &library_.notes(), &library_.diary());
    return library_.trash().noteCount(places.check());
}

void TrashSide::restoreChosen() {
    const QTreeWidgetItem* item = list_->currentItem();
    // With nothing selected the call does nothing, not even a relist or changed().
    if (item == nullptr) {
        return;
    }
    const Result<TrashedBranch> branch = library_.trash().read(item->data(0, Qt::UserRole).toString());
    if (!branch) {
        dialogs_.showInfo(branch.error().text());
    } else if (branch->isNotebook()) {
        restoreNotebook(branch->topId);
    } else {
        restoreBranch(branch.value());
    }
    // The relist and changed() follow whether or not the restore worked, so the page shows the
    // trash as it now stands.
    refresh();
    Q_EMIT changed();
}

void TrashSide::restoreNotebook(const QString& id) {
    // The restore gives back the notebook's caption, which is what the opener takes.
    const Result<QString> caption = NotebookEditing(library_.archive()).restore(id);
    if (!caption) {
        dialogs_.showInfo(caption.error().text());
        return;
    }
    // A failure to open is shown, but the notebook stays restored.
    if (Status opened = openNotebook_(caption.value()); !opened) {
        dialogs_.showInfo(opened.error().text());
    }
}

void TrashSide::restoreBranch(const TrashedBranch& branch) {
    // Only a notebook branch whose notebook is not the open one needs a switch; diary branches and
    // branches of the open notebook go straight to the restore.
    if (branch.kind == TrashedBranch::kNotebookBranch && branch.notebookId != library_.openNotebookId()) {
        // The branch goes back into its own notebook, which opens for it.
        const Result<QList<NotebookEntry>> notebooks = library_.archive().notebooks();
        if (!notebooks) {
            dialogs_.showInfo(notebooks.error().text());
            return;
        }
        const auto own = std::find_if(notebooks->begin(), notebooks->end(), [&](const NotebookEntry& entry) {
            return entry.id == branch.notebookId;
        });
        // A notebook no longer among the archive's notebooks is not opened; the check below then
        // reports it gone.
        const Status opened = own == notebooks->end() ? Status{} : openNotebook_(own->caption);
        if (!opened) {
            dialogs_.showInfo(opened.error().text());
            return;
        }
        // The open notebook is checked again, so a notebook missing from the list, or an open that
        // did not switch to it, stops here with a message instead of restoring into another store.
        if (branch.notebookId != library_.openNotebookId()) {
            dialogs_.showInfo(
                text("TrashNotebookGone", "这些笔记所在的笔记本已经删除，请先恢复那个笔记本。"));
            return;
        }
    }
    // Diary branches go back into the diary and all others into the notes store, which for a
    // notebook branch now holds its own notebook.
    Notebook& store = branch.kind == TrashedBranch::kDiaryBranch ? static_cast<Notebook&>(library_.diary())
                                                                 : library_.notes();
    // The restored branch that comes back is not needed; only a failure is shown.
    if (const Result<TrashedBranch> restored = library_.trash().restore(branch.topId, store); !restored) {
        dialogs_.showInfo(restored.error().text());
    }
}

void TrashSide::emptyTrash() {
    // Answering no leaves the trash untouched and emits nothing.
    if (!dialogs_.askYesNo(text("TrashEmptyAsk", "清空回收站吗？其中的笔记将被永久删除。"))) {
        return;
    }
    const TrashRemoval removal = zk::emptyTrash(library_.archive(), {}, &library_.notes(), &library_.diary());
    // Of the errors left behind, only the first is shown.
    if (!removal.leftBehind.isEmpty()) {
        dialogs_.showInfo(removal.leftBehind.first().text());
    }
    refresh();
    Q_EMIT changed();
}

} // namespace zk
