#pragma once

#include "base/Result.h"
#include "store/LibraryArchive.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

class IdIssuer;

// What a notebook deletion did: the notes that went to the trash with it.
struct NotebookRemoval {
    QString caption;
    QStringList noteIds;
};

// Creating, renaming and deleting the notebooks of a library, with the checks a caption must pass. The main
// window and the command-line tool both go through here, so they refuse the same captions and delete in the
// same order.
class NotebookEditing {
public:
    explicit NotebookEditing(const LibraryArchive& library);

    // The caption as it will be stored (one line, trimmed). Refused when it is empty or when another notebook
    // than `ownId` already has it: notebooks are opened by caption, so a second one of the same name could
    // never be reached.
    static Result<QString> checkCaption(const QString& typed, const QList<NotebookEntry>& notebooks,
                                        const QString& ownId = {});

    // Adds a notebook with an empty note index at the end of the order and returns its id.
    Result<QString> create(const QString& typedCaption, IdIssuer& ids) const;
    // Gives the notebook `id` a new caption.
    Status rename(const QString& id, const QString& typedCaption) const;
    // The ids of the notes listed in the notebook's note index, in tree order. A missing notebook file holds
    // none; an unreadable one is an error naming it.
    Result<QStringList> noteIds(const QString& id) const;

    // The notes that would go with the notebook `id`, without duplicates or ids of store files. Refused, as
    // remove() refuses, for the last notebook and for a notebook file that cannot be read.
    Result<QStringList> notesToRemove(const QString& id) const;

    // Moves the notebook `id` to the library's trash: its record first, then the index without its section.
    // Its notebook file, note files and background picture setting stay until the trash is emptied. The last
    // notebook of a library is never deleted, nor one whose notebook file cannot be read (its notes could
    // not be told).
    Result<NotebookRemoval> remove(const QString& id) const;
    // Puts the notebook `id` back from the trash: its section returns to the index, under its old caption or,
    // when another notebook has taken that meanwhile, the first free one of "caption (2)", "caption (3)"...
    // Returns the caption it came back under.
    Result<QString> restore(const QString& id) const;

private:
    struct Plan {
        NotebookEntry notebook;
        QStringList notes;
    };
    Result<Plan> plan(const QString& id) const;
    Result<NotebookEntry> find(const QList<NotebookEntry>& notebooks, const QString& id) const;
    // Whether a note id read from a notebook file names a file this deletion may remove: never the library,
    // the diary or bookmark store, or the file of a notebook.
    bool isDeletableNote(const QString& noteId, const QList<NotebookEntry>& notebooks) const;

    const LibraryArchive& library_;
};

} // namespace zk
