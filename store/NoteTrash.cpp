#include "store/NoteTrash.h"

#include "common/SettingsFile.h"
#include "store/Lifecycle.h"
#include "store/ListContainer.h"
#include "store/NoteHistoryFile.h"
#include "store/NoteLine.h"
#include "store/Notebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zk {

namespace {

constexpr int kPlaceList = 0;
constexpr int kLinesList = 1;
const QString kRecordSuffix = QStringLiteral(".trash");
const QString kGoneSuffix = QStringLiteral(".gone");

void appendBranch(const NoteTreeModel& tree, const QModelIndex& node, int level, QStringList& lines) {
    lines.append(noteLine(tree.record(node), level));
    for (int row = 0; row < tree.rowCount(node); ++row) {
        appendBranch(tree, tree.index(row, 0, node), level + 1, lines);
    }
}

TrashedBranch branchOf(const NoteTreeModel& tree, const QModelIndex& top, int kind, const QString& notebookId,
                       const QDateTime& now) {
    TrashedBranch branch;
    branch.topId = tree.record(top).id;
    branch.kind = kind;
    branch.notebookId = kind == 1 ? notebookId : QString();
    const QModelIndex parent = top.parent();
    branch.parentId = parent.isValid() ? tree.record(parent).id : QString();
    branch.row = top.row();
    if (top.row() > 0) {
        branch.previousId = tree.record(tree.index(top.row() - 1, 0, parent)).id;
    }
    branch.deleted = now.toUTC();
    appendBranch(tree, top, 0, branch.lines);
    return branch;
}

} // namespace

QString TrashedBranch::caption() const {
    NodeRecord record;
    int level = 0;
    return !lines.isEmpty() && parseNoteLine(lines.first(), record, level) == NoteLineStatus::Ok
               ? record.caption
               : QString();
}

QStringList TrashedBranch::noteIds() const {
    QStringList ids;
    for (const QString& line : lines) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) == NoteLineStatus::Ok) {
            ids.append(record.id);
        }
    }
    return ids;
}

int NoteTrash::expiryDays(const SettingsFile& settings) {
    constexpr int kDefaultDays = 30;
    const Result<QString> text = settings.read(QStringLiteral("Trash"), QStringLiteral("Days"));
    bool ok = false;
    const int days = text ? text->toInt(&ok) : 0;
    return ok && days > 0 ? days : kDefaultDays;
}

NoteTrash::NoteTrash(QString dataDir, Clock clock) : dataDir_(std::move(dataDir)), clock_(std::move(clock)) {}

QString NoteTrash::recordPath(const QString& topId) const {
    return folder(dataDir_) + topId + kRecordSuffix;
}

Status NoteTrash::write(const TrashedBranch& branch) const {
    if (!QDir().mkpath(folder(dataDir_))) {
        return Status::fail(QStringLiteral("The trash folder could not be created."), folder(dataDir_));
    }
    ListContainer container = ListContainer::withLists(2);
    container.setList(kPlaceList, {QStringLiteral("kind=%1").arg(branch.kind),
                                   QStringLiteral("notebook=") + branch.notebookId,
                                   QStringLiteral("parent=") + branch.parentId,
                                   QStringLiteral("previous=") + branch.previousId,
                                   QStringLiteral("row=%1").arg(branch.row),
                                   QStringLiteral("deleted=") + branch.deleted.toString(Qt::ISODate)});
    container.setList(kLinesList, branch.lines);
    return container.save(recordPath(branch.topId));
}

Result<TrashedBranch> NoteTrash::read(const QString& topId) const {
    const Result<ListContainer> container = ListContainer::load(recordPath(topId));
    if (!container) {
        return container.error();
    }
    TrashedBranch branch;
    branch.topId = topId;
    for (const QString& line : container->list(kPlaceList)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("kind")) {
            branch.kind = value.toInt();
        } else if (key == QLatin1String("notebook")) {
            branch.notebookId = value;
        } else if (key == QLatin1String("parent")) {
            branch.parentId = value;
        } else if (key == QLatin1String("previous")) {
            branch.previousId = value;
        } else if (key == QLatin1String("row")) {
            branch.row = value.toInt();
        } else if (key == QLatin1String("deleted")) {
            branch.deleted = QDateTime::fromString(value, Qt::ISODate);
        }
    }
    branch.lines = container->list(kLinesList);
    if ((branch.kind != 1 && branch.kind != 2) || !branch.deleted.isValid() ||
        branch.noteIds().value(0) != topId) {
        return Result<TrashedBranch>::fail(
            QStringLiteral("The trash record is damaged; it is left as it is."), recordPath(topId));
    }
    return branch;
}

Result<QStringList> NoteTrash::moveToTrash(int kind, Notebook& store,
                                           const QModelIndexList& selection) const {
    NoteTreeModel& tree = store.tree();
    const QModelIndexList tops = tree.topmostInTreeOrder(selection);
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    QStringList written;
    QStringList ids;
    const auto dropWritten = [&]() -> void {
        for (const QString& id : std::as_const(written)) {
            QFile::remove(recordPath(id));
        }
    };
    for (const QModelIndex& top : tops) {
        const TrashedBranch branch = branchOf(tree, top, kind, store.notebookId(), now);
        if (Status saved = write(branch); !saved) {
            dropWritten();
            return saved.error();
        }
        written.append(branch.topId);
        ids.append(branch.noteIds());
    }
    tree.removeNodes(tops);
    if (Status saved = store.save(); !saved) {
        store.reloadTree();
        dropWritten();
        return saved.error();
    }
    return ids;
}

QStringList NoteTrash::recordIds() const {
    QStringList ids;
    for (const QFileInfo& file :
         QDir(folder(dataDir_)).entryInfoList({QLatin1Char('*') + kRecordSuffix}, QDir::Files, QDir::Name)) {
        ids.append(file.completeBaseName());
    }
    return ids;
}

QList<TrashedBranch> NoteTrash::list(const StoreOpener& open, QList<Error>* problems) const {
    QList<TrashedBranch> branches;
    for (const QString& id : recordIds()) {
        Result<TrashedBranch> branch = read(id);
        if (!branch) {
            if (problems != nullptr) {
                problems->append(branch.error());
            }
            continue;
        }
        if (open) {
            const Result<Notebook*> store = open(branch.value());
            if (store && store.value()->tree().findById(id).isValid()) {
                QFile::remove(recordPath(id));
                continue;
            }
        }
        branches.append(std::move(branch).value());
    }
    std::sort(branches.begin(), branches.end(),
              [](const TrashedBranch& a, const TrashedBranch& b) -> bool { return a.deleted > b.deleted; });
    return branches;
}

Result<TrashedBranch> NoteTrash::restore(const QString& topId, Notebook& store) const {
    Result<TrashedBranch> branch = read(topId);
    if (!branch) {
        return branch;
    }
    NoteTreeModel& tree = store.tree();
    if (tree.findById(topId).isValid()) {
        // A restore cut short after the tree was written: the branch is back already.
        QFile::remove(recordPath(topId));
        return branch;
    }
    if (!store.isLoaded()) {
        return Result<TrashedBranch>::fail(
            QStringLiteral("The store the branch was deleted from cannot take notes; it stays in the trash."),
            store.path());
    }
    const QModelIndex parent = branch->parentId.isEmpty() ? QModelIndex() : tree.findById(branch->parentId);
    const bool parentGone = !branch->parentId.isEmpty() && !parent.isValid();
    // Without its parent, its old place means nothing at the top level: it goes last there.
    int row = parentGone ? tree.rowCount() : std::min(branch->row, tree.rowCount(parent));
    if (!parentGone && !branch->previousId.isEmpty()) {
        const QModelIndex previous = tree.findById(branch->previousId);
        if (previous.isValid() && previous.parent() == parent) {
            row = previous.row() + 1;
        }
    }
    const int baseLevel = parent.isValid() ? tree.depth(parent) + 1 : 0;
    QList<QModelIndex> levels;
    for (const QString& line : std::as_const(branch->lines)) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || level > levels.size() ||
            baseLevel + level > kMaxLevel) {
            store.reloadTree();
            return Result<TrashedBranch>::fail(
                QStringLiteral(
                    "The trash record holds a line that cannot be put back; the branch stays in the "
                    "trash."),
                recordPath(topId));
        }
        levels.resize(level);
        const QModelIndex under = level == 0 ? parent : levels.at(level - 1);
        levels.append(tree.insertNode(under, level == 0 ? row : tree.rowCount(under), record));
    }
    if (Status saved = store.save(); !saved) {
        store.reloadTree();
        return saved.error();
    }
    QFile::remove(recordPath(topId));
    return branch;
}

Status NoteTrash::finishGone(const QString& gonePath, TrashRemoval& removal) const {
    const Result<ListContainer> container = ListContainer::load(gonePath);
    if (!container) {
        return container.status();
    }
    TrashedBranch branch;
    branch.lines = container->list(kLinesList);
    bool allGone = true;
    for (const QString& id : branch.noteIds()) {
        const Status note = deleteFileHard(dataDir_ + id + QStringLiteral(".SKK"));
        const Status history =
            deleteFileHard(NoteHistoryFile::folder(dataDir_) + NoteHistoryFile::fileName(id));
        for (const Status* status : {&note, &history}) {
            if (!*status) {
                removal.leftBehind.append(status->error());
                allGone = false;
            }
        }
        removal.noteIds.append(id);
    }
    if (allGone) {
        QFile::remove(gonePath);
    }
    return {};
}

TrashRemoval NoteTrash::empty(const QStringList& topIds) const {
    TrashRemoval removal;
    for (const QString& id : topIds.isEmpty() ? recordIds() : topIds) {
        const QString path = recordPath(id);
        const QString gone = folder(dataDir_) + id + kGoneSuffix;
        // Renamed first, so a kill part-way leaves a record on its way out, never a branch missing notes.
        if (QFile::exists(path) &&
            (QFile::exists(gone) ? !QFile::remove(path) : !QFile::rename(path, gone))) {
            removal.leftBehind.append(Error{QStringLiteral("The trash record could not be removed."), path});
        }
    }
    for (const QFileInfo& file :
         QDir(folder(dataDir_)).entryInfoList({QLatin1Char('*') + kGoneSuffix}, QDir::Files, QDir::Name)) {
        if (Status done = finishGone(file.filePath(), removal); !done) {
            removal.leftBehind.append(done.error());
        }
    }
    return removal;
}

TrashRemoval NoteTrash::expire(int days) const {
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    QStringList old;
    for (const QString& id : recordIds()) {
        const Result<TrashedBranch> branch = read(id);
        if (branch && branch->deleted.secsTo(now) > qint64(days) * 24 * 3600) {
            old.append(id);
        }
    }
    return old.isEmpty() ? TrashRemoval{} : empty(old);
}

int NoteTrash::noteCount() const {
    int count = 0;
    for (const QString& id : recordIds()) {
        if (const Result<TrashedBranch> branch = read(id); branch) {
            count += int(branch->noteIds().size());
        }
    }
    return count;
}

} // namespace zk
