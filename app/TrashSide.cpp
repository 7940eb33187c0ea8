#include "app/TrashSide.h"

#include "app/SidePanel.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/LibraryWorkspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zk {

TrashSide::TrashSide(const ClientArea& client, LibraryWorkspace& library, Dialogs& dialogs,
                     const LanguageText& language, QObject* parent)
    : QObject(parent), library_(library), dialogs_(dialogs), language_(language) {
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
    connect(restore_, &QPushButton::clicked, this, &TrashSide::restoreChosen);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TrashSide::restoreChosen);
    connect(empty_, &QPushButton::clicked, this, &TrashSide::emptyTrash);
    connect(client.pages, &QTabWidget::currentChanged, this, [this, page, pages = client.pages]() -> void {
        if (pages->currentWidget() == page) {
            refresh();
        }
    });
}

QString TrashSide::text(const char* key, const char* fallback) const {
    const QString found = language_.text(QStringLiteral("Mess"), QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(fallback) : found;
}

void TrashSide::refresh() {
    list_->clear();
    const NoteTrash& trash = library_.trash();
    // The open stores tell records of cut-short moves apart; a branch of another notebook is listed as it is.
    const QList<TrashedBranch> branches =
        trash.list([this](const TrashedBranch& branch) -> Result<Notebook*> {
            if (branch.kind == 2) {
                return &library_.diary();
            }
            if (branch.notebookId == library_.openNotebookId()) {
                return &library_.notes();
            }
            return Result<Notebook*>::fail(QStringLiteral("not open"));
        });
    int notes = 0;
    for (const TrashedBranch& branch : branches) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, branch.caption() + QLatin1Char('\n') +
                             branch.deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                             QStringLiteral("  ") + text("TrashNotes", "%1 篇").arg(branch.noteIds().size()));
        item->setToolTip(0, item->text(0));
        item->setData(0, Qt::UserRole, branch.topId);
        notes += int(branch.noteIds().size());
    }
    count_->setText(text("TrashCount", "回收站中有 %1 篇笔记。").arg(notes));
    restore_->setEnabled(!branches.isEmpty());
    empty_->setEnabled(!branches.isEmpty());
    if (!branches.isEmpty()) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
}

void TrashSide::restoreChosen() {
    const QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr) {
        return;
    }
    const QString id = item->data(0, Qt::UserRole).toString();
    const Result<TrashedBranch> branch = library_.trash().read(id);
    if (!branch) {
        dialogs_.showInfo(branch.error().text());
        return;
    }
    if (branch->kind == 1 && branch->notebookId != library_.openNotebookId()) {
        dialogs_.showInfo(text("TrashOtherNotebook", "这些笔记删除自另一个笔记本，请先打开那个笔记本。"));
        return;
    }
    Notebook& store = branch->kind == 2 ? static_cast<Notebook&>(library_.diary()) : library_.notes();
    if (const Result<TrashedBranch> restored = library_.trash().restore(id, store); !restored) {
        dialogs_.showInfo(restored.error().text());
    }
    refresh();
}

void TrashSide::emptyTrash() {
    if (!dialogs_.askYesNo(text("TrashEmptyAsk", "清空回收站吗？其中的笔记将被永久删除。"))) {
        return;
    }
    const TrashRemoval removal = library_.trash().empty();
    if (!removal.leftBehind.isEmpty()) {
        dialogs_.showInfo(removal.leftBehind.first().text());
    }
    refresh();
}

} // namespace zk
