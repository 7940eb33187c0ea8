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

// One deleted branch or notebook as the trash keeps it: where it stood and what it held.
struct TrashedBranch {
    static constexpr int kNotebookBranch = 1;
    static constexpr int kDiaryBranch = 2;
    static constexpr int kWholeNotebook = 3;

    QString topId; // the id of its top note, or of the notebook (kind 3); names the record
    int kind = kNotebookBranch;
    QString notebookId; // the notebook it was deleted from (kind 1), or the notebook itself (kind 3)
    QString parentId;   // the note it lay under; empty: the top level
    QString previousId; // the sibling before it; empty: it was the first
    int row = 0;        // its place among its siblings, when the sibling before it is gone too
    QDateTime deleted;  // UTC
    // Kinds 1 and 2: its note lines in tree order, levels from 0 at the top note. Kind 3: the ids of the
    // notes whose files go with the notebook.
    QStringList lines;
    // Kind 3: the notebook's section of the library index, as "key=value" lines ("cap", "px", ...).
    QStringList indexEntries;
    bool isNotebook() const { return kind == kWholeNotebook; }
    QString caption() const;
    QStringList noteIds() const;
};

// What emptying found: the notes whose files went, the notebooks that went whole, and the files that stayed
// behind.
struct TrashRemoval {
    QStringList noteIds;
    QStringList notebookIds;
    QList<Error> leftBehind;
};

// The trash of a library: <data folder>/ZelkorTrash/<top id>.trash, one list container per deleted branch
// or notebook (list 0 where it stood, "key=value" lines; list 1 its note lines or note ids). The note files
// and histories of a trashed branch, and the file of a trashed notebook, stay where they are, so a re-key and
// `zelkor check` treat them like any note's; only the trees (or the library index) no longer list them, so
// the tree, search and bookmarks pass over them.
//
// Every step is safe to cut by a kill. Moving to the trash writes the record first and then the tree (or the
// index) without the branch; restoring writes the tree with the branch first and then deletes the record. A
// record whose top is still listed in its place is thus a move or restore that was cut short: the branch is
// in its tree, not in the trash. Readers pass over such a record and never delete anything, since a move
// running beside them may be between its two writes; only a writer holding the library's lock drops it
// (settle, restore, empty). Emptying renames a record to "<id>.gone" before deleting its notes, and finishes
// any such record it finds, so a record is either whole or on its way out.
class NoteTrash {
public:
    using Clock = std::function<QDateTime()>;
    // Whether the top of a record is still listed where it was deleted from (its note in its tree, its
    // notebook in the library index); an error when that store cannot be read.
    using PlaceCheck = std::function<Result<bool>(const TrashedBranch& branch)>;

    explicit NoteTrash(QString dataDir, Clock clock = {});

    static QString folder(const QString& dataDir) { return dataDir + QStringLiteral("ZelkorTrash/"); }
    // How many days a branch waits in the trash: settings "Trash"/"Days", 30 when missing or unusable.
    static int expiryDays(const SettingsFile& settings);
    const QString& dataDir() const { return dataDir_; }

    // Moves the branches of `selection` (their topmost nodes) of `store` (kind 1 or 2) to the trash: records
    // first, then the tree without them. Returns the ids of every note moved. When the tree cannot be saved
    // nothing is moved and the records are dropped again.
    Result<QStringList> moveToTrash(int kind, Notebook& store, const QModelIndexList& selection) const;

    // Moves the notebook `notebookId` to the trash: its record (holding its index section and the ids of
    // `noteIds`) first, then the index without it, which `dropFromIndex` writes. When that fails the record
    // is dropped again.
    Result<TrashedBranch> moveNotebookToTrash(const QString& notebookId, const QStringList& indexEntries,
                                              const QStringList& noteIds,
                                              const std::function<Status()>& dropFromIndex) const;

    // What is truly in the trash, newest first: records whose top is still in its place (moves or restores
    // cut short) are passed over; one whose store cannot be read is listed. A damaged record is reported in
    // `problems`. Changes nothing. Without `inPlace` every record is listed.
    QList<TrashedBranch> list(const PlaceCheck& inPlace, QList<Error>* problems = nullptr) const;
    // Drops the records of moves and restores cut short. Only for a writer holding the library's lock.
    void settle(const PlaceCheck& inPlace) const;

    // Puts the branch of `topId` back into `store` (the one its record names): under its old parent in its
    // old place, last at the top level when the parent is gone. Returns the branch.
    Result<TrashedBranch> restore(const QString& topId, Notebook& store) const;
    // Puts the notebook of a kind-3 record back into the library index through `addToIndex` (given the
    // record), then deletes the record.
    Result<TrashedBranch>
    restoreNotebook(const QString& notebookId,
                    const std::function<Status(const TrashedBranch&)>& addToIndex) const;
    // Reads one record.
    Result<TrashedBranch> read(const QString& topId) const;

    // Deletes the branches of `topIds` for good (note files and histories, a notebook's file); with no ids,
    // every branch. A record whose top is still in its place only loses its record: its notes are in use. One
    // whose store cannot be read stays, reported in `leftBehind`.
    TrashRemoval empty(const PlaceCheck& inPlace, const QStringList& topIds = {}) const;
    // Deletes the branches deleted more than `days` days ago; a start of the note program calls it.
    TrashRemoval expire(const PlaceCheck& inPlace, int days) const;
    // The number of notes truly in the trash.
    int noteCount(const PlaceCheck& inPlace) const;

private:
    QString recordPath(const QString& topId) const;
    Status write(const TrashedBranch& branch) const;
    QStringList recordIds() const;
    static Result<TrashedBranch> readFile(const QString& path, const QString& topId);
    Status finishGone(const QString& gonePath, const PlaceCheck& inPlace, TrashRemoval& removal) const;

    QString dataDir_;
    Clock clock_;
};

} // namespace zk
