#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <functional>

namespace zk {

class Notebook;
class SettingsFile;

// One deleted branch as the trash keeps it: where it stood and its note lines.
struct TrashedBranch {
    QString topId;      // the id of its top note; names the record
    int kind = 1;       // 1: a branch of a notebook, 2: of the diary
    QString notebookId; // the notebook it was deleted from (kind 1)
    QString parentId;   // the note it lay under; empty: the top level
    QString previousId; // the sibling before it; empty: it was the first
    int row = 0;        // its place among its siblings, when the sibling before it is gone too
    QDateTime deleted;  // UTC
    QStringList lines;  // its note lines in tree order, levels from 0 at the top note
    QString caption() const;
    QStringList noteIds() const;
};

// What emptying found: the notes whose files went, and the files that stayed behind.
struct TrashRemoval {
    QStringList noteIds;
    QList<Error> leftBehind;
};

// The trash of a library: <data folder>/ZelkorTrash/<top note id>.trash, one list container per deleted
// branch (list 0 where it stood, "key=value" lines; list 1 its note lines). The note files and histories of a
// trashed branch stay where they are, so a re-key and `zelkor check` treat them like any note's; only the
// trees no longer list them, so the tree, search and bookmarks pass over them.
//
// Every step is safe to cut by a kill. Moving to the trash writes the record first and then the tree without
// the branch; restoring writes the tree with the branch first and then deletes the record. A record whose top
// note is listed in its tree again is thus a move or restore that was cut short, and is dropped when the
// trash is read. Emptying renames a record to "<id>.gone" before deleting its notes, and finishes any such
// record it finds, so a record is either whole or on its way out.
class NoteTrash {
public:
    using Clock = std::function<QDateTime()>;
    // Opens the store of a record (its notebook or the diary) for a restore or a check.
    using StoreOpener = std::function<Result<Notebook*>(const TrashedBranch& branch)>;

    explicit NoteTrash(QString dataDir, Clock clock = {});

    static QString folder(const QString& dataDir) { return dataDir + QStringLiteral("ZelkorTrash/"); }
    // How many days a branch waits in the trash: settings "Trash"/"Days", 30 when missing or unusable.
    static int expiryDays(const SettingsFile& settings);
    const QString& dataDir() const { return dataDir_; }

    // Moves the branches of `selection` (their topmost nodes) of `store` (kind 1 or 2) to the trash: records
    // first, then the tree without them. Returns the ids of every note moved. When the tree cannot be saved
    // nothing is moved and the records are dropped again.
    Result<QStringList> moveToTrash(int kind, Notebook& store, const QModelIndexList& selection) const;

    // The trashed branches, newest first. Records of moves or restores cut short are dropped on the way
    // (their branch is in its tree); a damaged record is reported in `problems` and left as it is.
    QList<TrashedBranch> list(const StoreOpener& open, QList<Error>* problems = nullptr) const;

    // Puts the branch of `topId` back into `store` (the one its record names): under its old parent in its
    // old place, last at the top level when the parent is gone. Returns the branch.
    Result<TrashedBranch> restore(const QString& topId, Notebook& store) const;
    // Reads one record.
    Result<TrashedBranch> read(const QString& topId) const;

    // Deletes the branches of `topIds` for good (note files and histories); with no ids, every branch.
    TrashRemoval empty(const QStringList& topIds = {}) const;
    // Deletes the branches deleted more than `days` days ago; a start of the note program calls it.
    TrashRemoval expire(int days) const;
    // The number of trashed notes.
    int noteCount() const;

private:
    QString recordPath(const QString& topId) const;
    Status write(const TrashedBranch& branch) const;
    QStringList recordIds() const;
    Status finishGone(const QString& gonePath, TrashRemoval& removal) const;

    QString dataDir_;
    Clock clock_;
};

} // namespace zk
