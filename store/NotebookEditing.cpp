/*
 * Checks captions and creates, renames, deletes and restores notebooks by reading and rewriting
 * the library archive's index through `library_`, the only state kept. Deletion runs through
 * plan(), which refuses the last notebook, reads the note ids from the notebook file's note index
 * list and filters them. remove() then hands the notebook's index entries, the note ids and an
 * index rewrite to NoteTrash as a callback. restore() gives NoteTrash a callback that puts the
 * section back under a free caption. Every method reads the index afresh, so nothing is cached
 * between calls.
 */
#include "store/NotebookEditing.h"

#include "store/Lifecycle.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/NoteTrash.h"

#include <QFileInfo>
#include <algorithm>

namespace zk {

namespace {

// Captions in the order the library lists its notebooks; create() passes them to the library
// operation that adds a notebook.
QStringList captionsOf(const QList<NotebookEntry>& notebooks) {
    QStringList captions;
    for (const NotebookEntry& entry : notebooks)
        captions.append(entry.caption);
    return captions;
}

} // namespace

NotebookEditing::NotebookEditing(const LibraryArchive& library) : library_(library) {}

// The comparison is exact, so two captions that differ only in letter case both pass. Passing the
// notebook's own id lets a rename keep its current caption without clashing with itself.
Result<QString> NotebookEditing::checkCaption(const QString& typed, const QList<NotebookEntry>& notebooks,
                                              const QString& ownId) {
    const QString caption = oneLineCaption(typed);
    if (caption.isEmpty())
        return Result<QString>::fail(QStringLiteral("A notebook needs a name."));
    const bool taken = std::any_of(notebooks.begin(), notebooks.end(), [&](const NotebookEntry& entry) {
        return entry.caption == caption && entry.id != ownId;
    });
    if (taken)
        return Result<QString>::fail(
            QStringLiteral("There is a notebook named \"%1\" already; choose another name.").arg(caption));
    return caption;
}

// Linear search that returns the first entry with the id. A miss is an error naming the library
// file, so callers can pass its status straight on.
Result<NotebookEntry> NotebookEditing::find(const QList<NotebookEntry>& notebooks, const QString& id) const {
    const auto match = std::find_if(notebooks.begin(), notebooks.end(),
                                    [&](const NotebookEntry& entry) { return entry.id == id; });
    if (match == notebooks.end())
        return Result<NotebookEntry>::fail(
            QStringLiteral("The library has no notebook with the id %1.").arg(id), library_.path());
    return *match;
}

// Both reads and the caption check happen before anything is written, so a refused caption leaves
// the library unchanged.
Result<QString> NotebookEditing::create(const QString& typedCaption, IdIssuer& ids) const {
    const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
    if (!notebooks)
        return notebooks.error();
    const Result<QString> caption = checkCaption(typedCaption, notebooks.value());
    if (!caption)
        return caption.error();
    // The new notebook goes after every existing one, whichever order is shown.
    return library_.libraryOp(LibraryOpKind::CreateNotebook, caption.value(), captionsOf(notebooks.value()),
                              ids);
}

Status NotebookEditing::rename(const QString& id, const QString& typedCaption) const {
    Result<IniDocument> index = library_.readIndex();
    if (!index)
        return index.status();
    const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
    if (!notebooks)
        return notebooks.status();
    // The find() check keeps setValue from adding a section for an id the library does not know.
    // Only the "cap" key changes, and the whole index is written back.
    if (const Result<NotebookEntry> found = find(notebooks.value(), id); !found)
        return found.status();
    const Result<QString> caption = checkCaption(typedCaption, notebooks.value(), id);
    if (!caption)
        return caption.status();
    index->setValue(id, QStringLiteral("cap"), caption.value());
    return library_.writeIndex(index.value());
}

Result<QStringList> NotebookEditing::noteIds(const QString& id) const {
    // Checked before the id becomes a path, so a malformed id never names a file. The message
    // shows at most 40 characters of it.
    if (!LibraryArchive::isValidId(id))
        return Result<QStringList>::fail(QStringLiteral("\"%1\" is not a notebook id.").arg(id.left(40)),
                                         library_.path());
    const QString path = library_.paths().storeFile(id);
    // A notebook whose file was never written has no notes yet, which is not an error.
    if (!QFileInfo::exists(path))
        return QStringList();
    const Result<ListContainer> container = ListContainer::load(path);
    if (!container)
        return container.error();
    QStringList ids;
    // Lines that do not parse, or that carry a malformed id, are skipped rather than failing, so
    // one damaged line does not hide the other notes.
    for (const QString& line : container->list(LibraryArchive::kNoteIndexList)) {
        NodeRecord record;
        int level = 0;
        if (parseNoteLine(line, record, level) == NoteLineStatus::Ok && LibraryArchive::isValidId(record.id))
            ids.append(record.id);
    }
    return ids;
}

bool NotebookEditing::isDeletableNote(const QString& noteId, const QList<NotebookEntry>& notebooks) const {
    const AppPaths& paths = library_.paths();
    const QString file = paths.storeFile(noteId);
    // Compared by the path each id maps to, so an id whose file is the library, diary or bookmark
    // store is refused.
    if (file == paths.libraryPath() || file == paths.diaryPath() || file == paths.bookmarkPath())
        return false;
    return std::none_of(notebooks.begin(), notebooks.end(),
                        [&](const NotebookEntry& entry) { return entry.id == noteId; });
}

// Every refusal comes before anything is touched. The checks run in this order: an unknown id is
// reported first, then the last-notebook rule, then a notebook file that cannot be read.
Result<NotebookEditing::Plan> NotebookEditing::plan(const QString& id) const {
    const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
    if (!notebooks)
        return notebooks.error();
    const Result<NotebookEntry> found = find(notebooks.value(), id);
    if (!found)
        return found.error();
    if (notebooks->size() < 2)
        return Result<Plan>::fail(
            QStringLiteral("\"%1\" is the only notebook of the library and cannot be deleted.")
                .arg(found->caption),
            library_.path());
    const Result<QStringList> listed = noteIds(id);
    if (!listed)
        return Result<Plan>::fail(
            QStringLiteral("The notebook \"%1\" was not deleted: its notes could not be listed (%2).")
                .arg(found->caption, listed.error().message),
            listed.error().path);
    Plan plan{found.value(), {}};
    // A note listed twice, or a damaged line naming a store file, must not cost more than the notebook's own
    // notes.
    for (const QString& noteId : listed.value()) {
        // For example, listed ids a, b, a and the id of another notebook give the notes a and b.
        if (!plan.notes.contains(noteId) && isDeletableNote(noteId, notebooks.value()))
            plan.notes.append(noteId);
    }
    return plan;
}

// Runs the same plan as remove() without writing. The list shown before deletion is therefore the
// one remove() acts on, as long as the library does not change between the calls.
Result<QStringList> NotebookEditing::notesToRemove(const QString& id) const {
    const Result<Plan> planned = plan(id);
    if (!planned)
        return planned.error();
    return planned->notes;
}

Result<NotebookRemoval> NotebookEditing::remove(const QString& id) const {
    const Result<Plan> planned = plan(id);
    if (!planned)
        return planned.error();
    // Read before anything moves, so an unreadable index stops the deletion with nothing trashed.
    Result<IniDocument> index = library_.readIndex();
    if (!index)
        return index.error();
    QStringList entries;
    // Each key of the notebook's section is kept as "key=value"; restore() splits them back on the
    // first '='.
    for (const QString& key : index->keys(id)) {
        if (!key.isEmpty())
            entries.append(key + QLatin1Char('=') + index->value(id, key));
    }
    const NoteTrash trash(library_.paths().dataDir());
    const Result<TrashedBranch> trashed =
        trash.moveNotebookToTrash(id, entries, planned->notes, [&]() -> Status {
            index->removeSection(id);
            return library_.writeIndex(index.value());
        });
    if (!trashed)
        return trashed.error();
    return NotebookRemoval{planned->notebook.caption, planned->notes};
}

Result<QString> NotebookEditing::restore(const QString& id) const {
    QString caption;
    const Result<TrashedBranch> restored =
        NoteTrash(library_.paths().dataDir()).restoreNotebook(id, [&](const TrashedBranch& branch) -> Status {
            Result<IniDocument> index = library_.readIndex();
            if (!index)
                return index.status();
            const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
            if (!notebooks)
                return notebooks.status();
            if (const auto back = std::find_if(notebooks->begin(), notebooks->end(),
                                               [&](const NotebookEntry& entry) { return entry.id == id; });
                back != notebooks->end()) {
                // A restore cut short after the index was written: the notebook is back already.
                caption = back->caption;
                return {};
            }
            // A branch without a caption comes back named by its id.
            const QString wanted = branch.caption().isEmpty() ? id : branch.caption();
            caption = wanted;
            // For example, with "Work" and "Work (2)" taken, the loop tries "Work (2)" and settles
            // on "Work (3)".
            for (int copy = 2; !checkCaption(caption, notebooks.value()); ++copy)
                caption = QStringLiteral("%1 (%2)").arg(wanted).arg(copy);
            index->setValue(id, QStringLiteral("cap"), caption);
            // "cap" is skipped so the caption chosen above is not overwritten by the old one. A
            // value with '=' in it stays whole: "bg=a=b" gives key "bg" and value "a=b".
            for (const QString& entry : branch.indexEntries) {
                const QString key = entry.section(QLatin1Char('='), 0, 0);
                if (key != QLatin1String("cap"))
                    index->setValue(id, key, entry.section(QLatin1Char('='), 1));
            }
            return library_.writeIndex(index.value());
        });
    if (!restored)
        return restored.error();
    // The caption set by the callback; on the already-restored path it is the caption found in the
    // index.
    return caption;
}

} // namespace zk
