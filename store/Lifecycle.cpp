/*
 * Adds and deletes nodes in the notebook tree (kind 1) or the diary tree (kind 2). Each change
 * saves the store, and the in-memory change is undone when that save fails. Adding checks the
 * kind, the busy flag, that a notebook is loaded and the depth, then issues an id. In import mode
 * a kind 1 add instead inserts a raw note line into the note index. Deletion either hands the
 * topmost selected branches to the trash, or removes them, saves and then deletes each note's file
 * after closing its editors.
 */
#include "store/Lifecycle.h"

#include "store/DiaryStore.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/NoteTrash.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "store/TreeIo.h"

#include <QFile>
#include <QFileInfo>

namespace zk {

namespace {

// Captions listed in a deletion question before the rest are cut to an ellipsis.
constexpr int kMaxListedCaptions = 30;

// The node and its descendants in tree order.
void appendSubtree(const NoteTreeModel& tree, const QModelIndex& top, QModelIndexList& out) {
    // Depth-first walk with an explicit stack. Children are pushed last row first, so row 0 is
    // popped next and each parent comes before its children. For A with children B and C the
    // output is A, then B and its subtree, then C.
    QModelIndexList stack{top};
    while (!stack.isEmpty()) {
        const QModelIndex node = stack.takeLast();
        out.append(node);
        for (int row = tree.rowCount(node) - 1; row >= 0; --row) {
            stack.append(tree.index(row, 0, node));
        }
    }
}

QModelIndexList subtreesOf(const NoteTreeModel& tree, const QModelIndexList& selection) {
    QModelIndexList nodes;
    // topmostInTreeOrder leaves out nodes lying under another selected node, so each subtree is
    // walked once and no node appears twice.
    for (const QModelIndex& top : tree.topmostInTreeOrder(selection)) {
        appendSubtree(tree, top, nodes);
    }
    return nodes;
}

} // namespace

CollectedSelection collectSelection(int kind, const NoteTreeModel& tree, const QModelIndexList& selection) {
    CollectedSelection collected;
    for (const QModelIndex& node : subtreesOf(tree, selection)) {
        const NodeRecord& record = tree.record(node);
        // Kind 1 fills parallel lists, so caption i belongs to id i. Any kind other than 1 or 2
        // gives two empty lists.
        if (kind == 1) {
            collected.first.append(record.caption);
            collected.second.append(record.id);
        } else if (kind == 2) {
            collected.first.append(noteLine(record, tree.depth(node)));
        }
    }
    return collected;
}

QString deletionQuestion(const QString& prefix, const QStringList& captions, const QString& confirmText) {
    // The count is of all captions, not only of those listed.
    QString text = prefix + QStringLiteral("(%1) \n\n").arg(captions.size());
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // Example: 32 captions list the first 30 and then the ellipsis. Exactly 30 list all of
        // them with no ellipsis, because the loop ends before index 30.
        if (i == kMaxListedCaptions) {
            text += QStringLiteral("......\n");
            break;
        }
        text += captions.at(i) + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n') + confirmText;
}

Status deleteFileHard(const QString& path) {
    QFile file(path);
    // A file that is already gone counts as deleted.
    if (!file.exists() || file.remove()) {
        return {};
    }
    // Kept because the later calls replace the error text that the message reports.
    const QString firstError = file.errorString();
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // A file that vanished between the two attempts also counts as deleted.
    if (file.remove() || !QFileInfo::exists(path)) {
        return {};
    }
    return Status::fail(QStringLiteral("The note file could not be deleted (%1).").arg(firstError), path);
}

Lifecycle::Lifecycle(Notebook& notes, DiaryStore& diary, IdIssuer& ids, QString dataDir, Clock clock)
    : notes_(notes), diary_(diary), ids_(ids), dataDir_(std::move(dataDir)), clock_(std::move(clock)) {}

void Lifecycle::setBusy(bool busy) {
    // The flag is kept here for checkOpen and passed on to both stores.
    busy_ = busy;
    notes_.setBusy(busy);
    diary_.setBusy(busy);
}

Notebook* Lifecycle::storeOf(int kind) const {
    if (kind == 1) {
        return &notes_;
    }
    if (kind == 2) {
        return &diary_;
    }
    // Any other kind gives null, which checkOpen reports as an unknown kind.
    return nullptr;
}

QString Lifecycle::diaryCaption(const QModelIndex& anchor) const {
    const QDateTime now = clock_();
    if (!anchor.isValid()) {
        // The caption depends on where the entry goes: the year alone at the top level, year and
        // month under a top-level entry, and the full date and time deeper down.
        return now.toString(QStringLiteral("yyyy"));
    }
    if (diary_.tree().depth(anchor) == 0) {
        return now.toString(QStringLiteral("yyyy-MM"));
    }
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Status Lifecycle::checkOpen(int kind, const Notebook* store) const {
    if (store == nullptr) {
        return Status::fail(QStringLiteral("Unknown kind of note: %1.").arg(kind));
    }
    if (busy_) {
        return Status::fail(QStringLiteral("A note is being opened; try again when it is open."));
    }
    // Only the notebook must be loaded; the diary passes without this check.
    if (kind == 1 && !store->isLoaded()) {
        return Status::fail(QStringLiteral("No notebook is open."), store->path());
    }
    return {};
}

Status Lifecycle::checkDepth(const Notebook& store, const QModelIndex& anchor, const QString& caption) const {
    // The new node lies one level below the anchor. Levels count from 0, so the message gives
    // kMaxLevel + 1 as the number of levels.
    if (store.tree().depth(anchor) + 1 > kMaxLevel) {
        return Status::fail(QStringLiteral("\"%1\" cannot be added: the tree would be deeper than %2 levels.")
                                .arg(caption)
                                .arg(kMaxLevel + 1),
                            store.path());
    }
    return {};
}

Result<QString> Lifecycle::addNote(int kind, const QString& text, const QModelIndex& anchorIn,
                                   bool shiftHeld) {
    Notebook* store = storeOf(kind);
    if (Status open = checkOpen(kind, store); !open) {
        return open.error();
    }
    // Shift forces the top level. Otherwise the anchor is moved to column 0 of its row, so a
    // selection in any column names the same node.
    const QModelIndex anchor = shiftHeld ? QModelIndex() : anchorIn.sibling(anchorIn.row(), 0);
    // Import mode is tested before the caption and depth checks, because importLine makes its own.
    if (importMode_ && kind == 1) {
        return importLine(text, anchor);
    }
    NodeRecord record;
    record.caption = oneLineCaption(text);
    if (record.caption.isEmpty()) {
        if (kind == 1) {
            return Result<QString>::fail(QStringLiteral("A note needs a caption."), store->path());
        }
        // An empty diary caption is filled from the clock rather than refused.
        record.caption = diaryCaption(anchor);
    }
    if (Status deep = checkDepth(*store, anchor, record.caption); !deep) {
        return deep.error();
    }
    // The id is issued only after every check has passed.
    Result<QString> id = ids_.issue(false);
    if (!id) {
        return id.error();
    }
    record.id = id.value();
    // Both kinds record the open notebook's id, diary entries included.
    record.notebookId = notes_.notebookId();
    record.type = kind == 1 ? QStringLiteral("01") : QStringLiteral("02");
    NoteTreeModel& tree = store->tree();
    Result<QModelIndex> added = tree.appendNode(anchor, record);
    if (!added) {
        return added.error();
    }
    if (Status saved = store->save(); !saved) {
        // The node is rolled back. The note file path is dataDir_ with the id and ".SKK" appended
        // directly.
        tree.removeNodes({added.value()});
        // The failed save is what the user must hear of; a note file left behind is one nothing refers to.
        (void)deleteFileHard(dataDir_ + record.id + QStringLiteral(".SKK"));
        return saved.error();
    }
    return record.id;
}

Result<QString> Lifecycle::reserveNoteId() {
    // Issues ids the same way addNote does; importLine asks with true instead.
    return ids_.issue(false);
}

Status Lifecycle::addPreparedNotes(int kind, const QList<PreparedNote>& prepared,
                                   const QModelIndex& anchorIn) {
    Notebook* store = storeOf(kind);
    if (Status open = checkOpen(kind, store); !open) {
        return open;
    }
    // There is no Shift option here: an invalid anchor stays invalid and means the top level.
    const QModelIndex anchor = anchorIn.sibling(anchorIn.row(), 0);
    // Every note goes under the same anchor, so one depth check covers them all. The first caption
    // only fills the message.
    if (Status deep = checkDepth(*store, anchor, prepared.isEmpty() ? QString() : prepared.first().caption);
        !deep) {
        return deep;
    }
    NoteTreeModel& tree = store->tree();
    // Persistent indexes stay valid while later notes are appended, so undo can still remove each
    // one.
    QList<QPersistentModelIndex> added;
    const auto undo = [&]() {
        QModelIndexList nodes;
        for (const QPersistentModelIndex& node : std::as_const(added)) {
            nodes.append(node);
        }
        tree.removeNodes(nodes);
    };
    // Ids are taken as given and none is issued here. Undo removes nodes only and leaves the
    // already written files alone.
    for (const PreparedNote& note : prepared) {
        NodeRecord record;
        record.caption = oneLineCaption(note.caption);
        if (record.caption.isEmpty()) {
            if (kind == 1) {
                undo();
                return Status::fail(QStringLiteral("A note needs a caption."), store->path());
            }
            record.caption = diaryCaption(anchor);
        }
        record.id = note.id;
        record.notebookId = notes_.notebookId();
        record.type = kind == 1 ? QStringLiteral("01") : QStringLiteral("02");
        Result<QModelIndex> node = tree.appendNode(anchor, record);
        if (!node) {
            undo();
            return node.status();
        }
        added.append(node.value());
    }
    // An empty list adds nothing but still saves the store.
    if (Status saved = store->save(); !saved) {
        undo();
        return saved;
    }
    return {};
}

Result<QString> Lifecycle::importLine(const QString& line, const QModelIndex& anchor) {
    // A line break inside the line would split it in two in the note index.
    QString text = line;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    // Lines shorter than kMinNoteLineLength cannot hold the fixed columns read below.
    if (characterCount(text) < kMinNoteLineLength) {
        return Result<QString>::fail(QStringLiteral("The imported note line is too short to hold a note."),
                                     notes_.path());
    }
    // Columns 19 and 20 hold the two-digit level; twoDigitValue gives a negative value when they
    // are not digits.
    const int level = twoDigitValue(columnText(text, 19, 2));
    if (level < 0) {
        return Result<QString>::fail(
            QStringLiteral("The imported note line has a level that is not a number."), notes_.path());
    }
    // Levels in the line are relative to the anchor. Under an anchor at depth 2 the offset is 3,
    // so a line of level 01 lands at level 4 and is written back as 04.
    const int offset = anchor.isValid() ? notes_.tree().depth(anchor) + 1 : 0;
    if (level + offset > kMaxLevel) {
        return Result<QString>::fail(
            QStringLiteral("The imported note \"%1\" would lie deeper than %2 levels.")
                .arg(columnText(text, kMinNoteLineLength))
                .arg(kMaxLevel + 1),
            notes_.path());
    }
    QStringList lines = notes_.indexLines();
    // Without an anchor the line goes at importRow_, clamped to the index bounds so an
    // out-of-range row still inserts.
    qsizetype row = std::clamp<qsizetype>(importRow_, 0, lines.size());
    if (anchor.isValid()) {
        const QString anchorId = notes_.tree().record(anchor).id;
        row = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Columns 1 to 18 hold a note's id. The new line goes directly after the anchor's own
            // line.
            if (columnText(lines.at(i), 1, 18) == anchorId) {
                row = i + 1;
                break;
            }
        }
        if (row < 0) {
            return Result<QString>::fail(
                QStringLiteral(
                    "The note \"%1\" is not in the note index; save the notebook and import again.")
                    .arg(notes_.tree().record(anchor).caption),
                notes_.path());
        }
    }
    // The imported line's own id is replaced by a freshly issued one.
    Result<QString> issued = ids_.issue(true);
    if (!issued) {
        return issued.error();
    }
    const QString id = issued.value();
    QString stored = replaceColumns(text, 1, 18, id);
    stored = replaceColumns(stored, 19, 2, QStringLiteral("%1").arg(level + offset, 2, 10, QLatin1Char('0')));
    lines.insert(row, stored);
    // Only the index changes; no node is built and nothing is saved.
    notes_.setIndexLines(std::move(lines));
    return id;
}

Result<DeletionReport> Lifecycle::deleteNotes(int kind, const QModelIndexList& selection) {
    Notebook* store = storeOf(kind);
    // Deletion checks only the kind, not the busy flag or a loaded notebook.
    if (store == nullptr) {
        return Result<DeletionReport>::fail(QStringLiteral("Unknown kind of note: %1.").arg(kind));
    }
    NoteTreeModel& tree = store->tree();
    const QModelIndexList tops = tree.topmostInTreeOrder(selection);
    // An empty selection deletes nothing and reports nothing.
    if (tops.isEmpty()) {
        return DeletionReport{};
    }
    DeletionReport report;
    if (trash_ != nullptr) {
        // With a trash, the tree and the files are left to moveToTrash. Editors of the moved ids
        // close only after it succeeds.
        Result<QStringList> moved = trash_->moveToTrash(kind, *store, tops);
        if (!moved) {
            return moved.error();
        }
        report.deletedIds = std::move(moved).value();
        for (const QString& id : std::as_const(report.deletedIds)) {
            if (closeEditors_) {
                closeEditors_(id);
            }
        }
        return report;
    }
    // Ids are gathered before removeNodes, while the selected indexes still point at their nodes.
    report.deletedIds = collectSelection(1, tree, tops).second;
    tree.removeNodes(tops);
    if (Status saved = store->save(); !saved) {
        // The file still holds the notes; show them again rather than lose track of their files.
        store->reloadTree();
        return saved.error();
    }
    // Files are deleted only after the save has succeeded. Each editor closes before its file
    // goes, and a file that stays is reported without stopping the rest.
    for (const QString& id : std::as_const(report.deletedIds)) {
        if (closeEditors_) {
            closeEditors_(id);
        }
        if (Status removed = deleteFileHard(dataDir_ + id + QStringLiteral(".SKK")); !removed) {
            report.filesNotDeleted.append(removed.error());
        }
    }
    return report;
}

} // namespace zk
