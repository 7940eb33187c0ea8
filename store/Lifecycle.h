#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QModelIndex>
#include <QStringList>
#include <functional>

namespace zk {

class DiaryStore;
class IdIssuer;
class Notebook;
class NoteTrash;
class NoteTreeModel;

// Which tree a command acts on: 1 the open notebook's notes, 2 the diary.
enum class NoteKind { Note = 1, Diary = 2 };

struct CollectedSelection {
    QStringList first;  // captions (kind 1) or note lines at their depth (kind 2)
    QStringList second; // note ids (kind 1)
};

// The selected nodes and all their descendants in tree order. Kind 1 gathers captions and ids (deletion),
// kind 2 the note lines (export). A selected node below another selected node is gathered once.
CollectedSelection collectSelection(int kind, const NoteTreeModel& tree, const QModelIndexList& selection);

// The question asked before a deletion: `prefix` (the tab caption and ": "), the count, then at most 30
// captions, "......" when there are more, and `confirmText` last.
QString deletionQuestion(const QString& prefix, const QStringList& captions, const QString& confirmText);

// Deletes a file, clearing a write protection that stands in the way. A missing file counts as deleted.
Status deleteFileHard(const QString& path);

struct DeletionReport {
    QStringList deletedIds;       // notes removed from the tree (their files included when listed below)
    QList<Error> filesNotDeleted; // note files that stayed on disk
};

// Creation and deletion of notes and diary entries. The busy flag and import mode are this object's state,
// set by the window layer.
// A note whose file is written before it joins the tree (bulk imports).
struct PreparedNote {
    QString caption;
    QString id;
};

class Lifecycle {
public:
    using Clock = std::function<QDateTime()>;
    using EditorCloser = std::function<void(const QString& noteId)>;

    Lifecycle(Notebook& notes, DiaryStore& diary, IdIssuer& ids, QString dataDir,
              Clock clock = &QDateTime::currentDateTime);

    // While a note is being opened nothing is added and saves wait.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // In import mode addNote (kind 1) takes a complete note line into the note index, builds no node and
    // saves nothing; the importer saves the index as it stands and reloads the tree. Diary entries are not
    // imported.
    void setImportMode(bool on) { importMode_ = on; }
    bool importMode() const { return importMode_; }
    // Where an imported line goes in the note index when there is no anchor.
    void setImportRow(int row) { importRow_ = row; }
    // Called for each note before its file is deleted, so its editor windows close without saving.
    void setEditorCloser(EditorCloser closer) { closeEditors_ = std::move(closer); }
    // With a trash, deleting moves the branches there and keeps their note files.
    void setTrash(const NoteTrash* trash) { trash_ = trash; }

    // Adds a note (kind 1) or diary entry (kind 2) as the last child of `anchor`, or at the top level when
    // there is no anchor or Shift is held, and saves the store. Returns the new note id. Refused while busy,
    // with no notebook open, with an empty caption for a note, or beyond the deepest level.
    Result<QString> addNote(int kind, const QString& text, const QModelIndex& anchor, bool shiftHeld);

    // Reserves the id of a note whose file is written before the note joins the tree (addPreparedNotes). An
    // id that never joins should have its file deleted.
    Result<QString> reserveNoteId();
    // Adds notes whose files are written and flushed, in order, as last children of `anchor` (or at the top
    // level), and saves the store once. All or nothing: refused for the reasons addNote gives, and when the
    // save fails no node stays. Import mode does not apply.
    Status addPreparedNotes(int kind, const QList<PreparedNote>& prepared, const QModelIndex& anchor);

    // Deletes the selected notes with their descendants: the tree is saved without them first, then their
    // note files are deleted (with a trash: the branches are moved there, files and all). Fails, changing
    // nothing, when the store cannot be saved.
    Result<DeletionReport> deleteNotes(int kind, const QModelIndexList& selection);

private:
    Notebook* storeOf(int kind) const;
    Status checkOpen(int kind, const Notebook* store) const;
    Status checkDepth(const Notebook& store, const QModelIndex& anchor, const QString& caption) const;
    Result<QString> importLine(const QString& line, const QModelIndex& anchor);
    QString diaryCaption(const QModelIndex& anchor) const;

    Notebook& notes_;
    DiaryStore& diary_;
    IdIssuer& ids_;
    QString dataDir_;
    Clock clock_;
    EditorCloser closeEditors_;
    const NoteTrash* trash_ = nullptr;
    bool busy_ = false;
    bool importMode_ = false;
    int importRow_ = 0;
};

} // namespace zk
