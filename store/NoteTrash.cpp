/*
 * Keeps deleted branches and notebooks as record files in the trash folder, and moves them in and
 * out of their stores. A move writes the record and then saves the tree or index without the
 * branch. A restore saves the tree or index with the branch and then deletes the record. Emptying
 * renames the record to .gone, deletes the note files, and then deletes the .gone file. Every
 * record is read through readFile, which rejects one whose kind, date or top id does not fit. A
 * caller-supplied PlaceCheck decides whether a record is live: when its top is in place again,
 * only the record is dropped and no note file is touched.
 */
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

// List 0 of a record holds the key=value place lines and the index entries with an "index."
// prefix. List 1 holds note lines or, for a notebook, note ids.
constexpr int kPlaceList = 0;
constexpr int kLinesList = 1;
const QString kRecordSuffix = QStringLiteral(".trash");
const QString kGoneSuffix = QStringLiteral(".gone");
// Place lines of a notebook's record that carry its section of the library index.
const QString kIndexPrefix = QStringLiteral("index.");

// Pre-order walk: each node's line comes before its children's lines, with levels counted from the
// branch top. This is the order restore's stack of levels needs.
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
    // Only a notebook branch (kind 1) names its notebook; a diary branch leaves the field empty.
    branch.notebookId = kind == 1 ? notebookId : QString();
    const QModelIndex parent = top.parent();
    branch.parentId = parent.isValid() ? tree.record(parent).id : QString();
    branch.row = top.row();
    // The sibling just before the top is kept by id, so restore can place the branch after it even
    // when rows have shifted; row remains the fallback.
    if (top.row() > 0) {
        branch.previousId = tree.record(tree.index(top.row() - 1, 0, parent)).id;
    }
    branch.deleted = now.toUTC();
    appendBranch(tree, top, 0, branch.lines);
    return branch;
}

} // namespace

// A notebook's caption is its "cap=" index entry; a branch's caption is that of its first line.
// Either is empty when absent or unparseable.
QString TrashedBranch::caption() const {
    if (isNotebook()) {
        for (const QString& entry : indexEntries) {
            if (entry.startsWith(QLatin1String("cap="))) {
                return entry.mid(4);
            }
        }
        return QString();
    }
    NodeRecord record;
    int level = 0;
    return !lines.isEmpty() && parseNoteLine(lines.first(), record, level) == NoteLineStatus::Ok
               ? record.caption
               : QString();
}

QStringList TrashedBranch::noteIds() const {
    if (isNotebook()) {
        return lines;
    }
    // Lines that do not parse are skipped, so the list can be shorter than lines.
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
    // A missing key, a non-number, zero or a negative value all fall back to 30 days.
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
    // The index entries follow the six place lines with an "index." prefix; readFile strips the
    // prefix to tell them from place keys.
    QStringList place = container.list(kPlaceList);
    for (const QString& entry : branch.indexEntries) {
        place.append(kIndexPrefix + entry);
    }
    container.setList(kPlaceList, place);
    container.setList(kLinesList, branch.lines);
    return container.save(recordPath(branch.topId));
}

Result<TrashedBranch> NoteTrash::read(const QString& topId) const {
    return readFile(recordPath(topId), topId);
}

// Static and path-based, so finishGone can read a .gone file with the same checks as a record.
Result<TrashedBranch> NoteTrash::readFile(const QString& path, const QString& topId) {
    const Result<ListContainer> container = ListContainer::load(path);
    if (!container) {
        return container.error();
    }
    TrashedBranch branch;
    branch.topId = topId;
    for (const QString& line : container->list(kPlaceList)) {
        if (line.startsWith(kIndexPrefix)) {
            branch.indexEntries.append(line.mid(kIndexPrefix.size()));
            continue;
        }
        // Splits at the first '=' only: section(1) keeps any later '=' in the value. Unknown keys
        // are ignored.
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
    // A record counts as damaged when its kind is not 1, 2 or 3, when its date does not parse, or
    // when its top differs from the name it was read under. For a branch, the top is the id of its
    // first parsable line.
    const bool knownKind = branch.kind == TrashedBranch::kNotebookBranch ||
                           branch.kind == TrashedBranch::kDiaryBranch || branch.isNotebook();
    const bool namesItsTop =
        branch.isNotebook() ? branch.notebookId == topId : branch.noteIds().value(0) == topId;
    if (!knownKind || !branch.deleted.isValid() || !namesItsTop) {
        return Result<TrashedBranch>::fail(
            QStringLiteral("The trash record is damaged; it is left as it is."), path);
    }
    return branch;
}

Result<QStringList> NoteTrash::moveToTrash(int kind, Notebook& store,
                                           const QModelIndexList& selection) const {
    NoteTreeModel& tree = store.tree();
    const QModelIndexList tops = tree.topmostInTreeOrder(selection);
    // One time serves all records of this move, so they sort and expire together.
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    QStringList written;
    QStringList ids;
    // Drops the records already written when a later step fails, so a failed move leaves nothing
    // of itself in the trash.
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
    // All records are on disk before the tree changes. A kill between the two leaves records whose
    // tops are still in their tree, which settle and empty recognise through PlaceCheck.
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

Result<TrashedBranch> NoteTrash::moveNotebookToTrash(const QString& notebookId,
                                                     const QStringList& indexEntries,
                                                     const QStringList& noteIds,
                                                     const std::function<Status()>& dropFromIndex) const {
    TrashedBranch branch;
    branch.topId = notebookId;
    branch.kind = TrashedBranch::kWholeNotebook;
    branch.notebookId = notebookId;
    // Kind 3 has no parent, sibling or row; its lines hold the ids of the notes that go with the
    // notebook.
    branch.deleted = (clock_ ? clock_() : QDateTime::currentDateTimeUtc()).toUTC();
    branch.lines = noteIds;
    branch.indexEntries = indexEntries;
    if (Status saved = write(branch); !saved) {
        return saved.error();
    }
    // The record is written first, so a kill before the index is written leaves a record whose
    // notebook is still listed, which PlaceCheck reports as in place.
    if (Status dropped = dropFromIndex(); !dropped) {
        QFile::remove(recordPath(notebookId));
        return dropped.error();
    }
    return branch;
}

QList<TrashedBranch> NoteTrash::list(const PlaceCheck& inPlace, QList<Error>* problems) const {
    QList<TrashedBranch> branches;
    for (const QString& id : recordIds()) {
        Result<TrashedBranch> branch = read(id);
        if (!branch) {
            if (problems != nullptr) {
                problems->append(branch.error());
            }
            continue;
        }
        // A record whose store cannot be read is listed: it may well be all that is left of the branch.
        if (inPlace) {
            // Only a definite true skips a record; false or an error keeps it listed.
            if (const Result<bool> placed = inPlace(branch.value()); placed && placed.value()) {
                continue;
            }
        }
        branches.append(std::move(branch).value());
    }
    std::sort(branches.begin(), branches.end(),
              [](const TrashedBranch& a, const TrashedBranch& b) -> bool { return a.deleted > b.deleted; });
    return branches;
}

void NoteTrash::settle(const PlaceCheck& inPlace) const {
    // Unlike list, this calls inPlace without testing it, so it must be set. A record that cannot
    // be read, or whose place cannot be checked, is kept.
    for (const QString& id : recordIds()) {
        const Result<TrashedBranch> branch = read(id);
        if (!branch) {
            continue;
        }
        if (const Result<bool> placed = inPlace(branch.value()); placed && placed.value()) {
            QFile::remove(recordPath(id));
        }
    }
}

Result<TrashedBranch> NoteTrash::restore(const QString& topId, Notebook& store) const {
    Result<TrashedBranch> branch = read(topId);
    if (!branch) {
        return branch;
    }
    if (branch->isNotebook()) {
        return Result<TrashedBranch>::fail(
            QStringLiteral("The trash record holds a whole notebook, not a branch."), recordPath(topId));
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
    // A previous sibling still under the same parent wins over the stored row. Otherwise the row
    // is clamped: with a stored row of 3 and a parent that now has 2 children, row is 2, the last
    // place.
    if (!parentGone && !branch->previousId.isEmpty()) {
        const QModelIndex previous = tree.findById(branch->previousId);
        if (previous.isValid() && previous.parent() == parent) {
            row = previous.row() + 1;
        }
    }
    // Record levels start at 0 at the top note. Adding the parent's depth plus one gives the tree
    // depth, which must stay within kMaxLevel.
    const int baseLevel = parent.isValid() ? tree.depth(parent) + 1 : 0;
    // levels[i] holds the node last inserted at level i, so a line at level n goes under
    // levels[n-1].
    QList<QModelIndex> levels;
    for (const QString& line : std::as_const(branch->lines)) {
        NodeRecord record;
        int level = 0;
        // A line may go at most one level deeper than the line before it. On a bad line nothing is
        // saved, and the tree is reloaded before the record is reported.
        if (parseNoteLine(line, record, level) != NoteLineStatus::Ok || level > levels.size() ||
            baseLevel + level > kMaxLevel) {
            store.reloadTree();
            return Result<TrashedBranch>::fail(
                QStringLiteral(
                    "The trash record holds a line that cannot be put back; the branch stays in the "
                    "trash."),
                recordPath(topId));
        }
        // For levels 0,1,2,1 the third line leaves A,B,C here; resize(1) trims that to A, so the
        // fourth node goes under A, after B.
        levels.resize(level);
        const QModelIndex under = level == 0 ? parent : levels.at(level - 1);
        // Only the top goes at the computed row; deeper nodes are appended under their parent in
        // record order.
        levels.append(tree.insertNode(under, level == 0 ? row : tree.rowCount(under), record));
    }
    if (Status saved = store.save(); !saved) {
        store.reloadTree();
        return saved.error();
    }
    // The record goes only after the tree with the branch is saved, so a kill between the two
    // leaves a record whose top is in place.
    QFile::remove(recordPath(topId));
    return branch;
}

Result<TrashedBranch>
NoteTrash::restoreNotebook(const QString& notebookId,
                           const std::function<Status(const TrashedBranch&)>& addToIndex) const {
    Result<TrashedBranch> branch = read(notebookId);
    if (!branch) {
        return branch;
    }
    if (!branch->isNotebook()) {
        return Result<TrashedBranch>::fail(
            QStringLiteral("The trash record holds a branch of notes, not a notebook."),
            recordPath(notebookId));
    }
    // The record is deleted only after addToIndex succeeds; a kill between the two leaves a record
    // whose notebook is listed again.
    if (Status added = addToIndex(branch.value()); !added) {
        return added.error();
    }
    QFile::remove(recordPath(notebookId));
    return branch;
}

Status NoteTrash::finishGone(const QString& gonePath, const PlaceCheck& inPlace,
                             TrashRemoval& removal) const {
    // The top id is the file name without ".gone", just as a record's top id is its name without
    // ".trash".
    const Result<TrashedBranch> branch = readFile(gonePath, QFileInfo(gonePath).completeBaseName());
    if (!branch) {
        return branch.status();
    }
    // Checked again here, because a restore may have put the top back after the rename.
    const Result<bool> placed = inPlace(branch.value());
    if (!placed) {
        return Status::fail(
            QStringLiteral("It cannot be told whether these notes are still in use (%1); they "
                           "stay in the trash.")
                .arg(placed.error().message),
            gonePath);
    }
    if (placed.value()) {
        // Its notes are listed in their place again: only the record goes.
        QFile::remove(gonePath);
        return {};
    }
    // Each note loses its ".SKK" file and its history file, and a notebook also loses its own
    // ".SKK" file. The ids go into removal before deletion, even when a file then stays.
    QStringList files;
    for (const QString& id : branch->noteIds()) {
        files.append(dataDir_ + id + QStringLiteral(".SKK"));
        files.append(NoteHistoryFile::folder(dataDir_) + NoteHistoryFile::fileName(id));
        removal.noteIds.append(id);
    }
    if (branch->isNotebook()) {
        files.append(dataDir_ + branch->notebookId + QStringLiteral(".SKK"));
        removal.notebookIds.append(branch->notebookId);
    }
    bool allGone = true;
    for (const QString& file : std::as_const(files)) {
        if (Status deleted = deleteFileHard(file); !deleted) {
            removal.leftBehind.append(deleted.error());
            allGone = false;
        }
    }
    // The .gone file stays while any file is left, so a later emptying tries again. Those failures
    // are reported through removal, and the call itself still succeeds.
    if (allGone) {
        QFile::remove(gonePath);
    }
    return {};
}

TrashRemoval NoteTrash::empty(const PlaceCheck& inPlace, const QStringList& topIds) const {
    TrashRemoval removal;
    for (const QString& id : topIds.isEmpty() ? recordIds() : topIds) {
        const QString path = recordPath(id);
        // A given id that is no longer in the trash is skipped without a report.
        if (!QFile::exists(path)) {
            continue;
        }
        const Result<TrashedBranch> branch = read(id);
        if (!branch) {
            removal.leftBehind.append(branch.error());
            continue;
        }
        const Result<bool> placed = inPlace(branch.value());
        if (!placed) {
            removal.leftBehind.append(
                Error{QStringLiteral("It cannot be told whether these notes are still in use (%1); they stay "
                                     "in the trash.")
                          .arg(placed.error().message),
                      path});
            continue;
        }
        if (placed.value()) {
            // A move or restore cut short: the branch is in its tree and keeps its files.
            QFile::remove(path);
            continue;
        }
        const QString gone = folder(dataDir_) + id + kGoneSuffix;
        // Renamed first, so a kill part-way leaves a record on its way out, never a branch missing notes. An
        // older record of the same top on its way out gives way to this one, which lists the branch as it is.
        if ((QFile::exists(gone) && !QFile::remove(gone)) || !QFile::rename(path, gone)) {
            removal.leftBehind.append(Error{QStringLiteral("The trash record could not be removed."), path});
        }
    }
    // Every .gone file in the folder is finished, including ones left by an earlier emptying that
    // was cut short, even when topIds names only some records.
    for (const QFileInfo& file :
         QDir(folder(dataDir_)).entryInfoList({QLatin1Char('*') + kGoneSuffix}, QDir::Files, QDir::Name)) {
        if (Status done = finishGone(file.filePath(), inPlace, removal); !done) {
            removal.leftBehind.append(done.error());
        }
    }
    return removal;
}

TrashRemoval NoteTrash::expire(const PlaceCheck& inPlace, int days) const {
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTimeUtc();
    QStringList old;
    for (const QString& id : recordIds()) {
        const Result<TrashedBranch> branch = read(id);
        // qint64 keeps days times 86400 from overflowing. With 30 days the limit is 2,592,000
        // seconds, so a record 30 days and one second old is taken. Unreadable records are passed
        // over.
        if (branch && branch->deleted.secsTo(now) > qint64(days) * 24 * 3600) {
            old.append(id);
        }
    }
    // An empty list must not reach empty(), which would take it as every record.
    return old.isEmpty() ? TrashRemoval{} : empty(inPlace, old);
}

// Counts through list, so records still in place are left out, while a record whose store cannot
// be read is counted.
int NoteTrash::noteCount(const PlaceCheck& inPlace) const {
    int count = 0;
    for (const TrashedBranch& branch : list(inPlace)) {
        count += int(branch.noteIds().size());
    }
    return count;
}

} // namespace zk
