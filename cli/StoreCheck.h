#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "platform/LibraryLock.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"

#include <QList>
#include <optional>

namespace zk::cli {

struct CheckSummary {
    int notebooks = 0;
    int notes = 0;
    int diaryEntries = 0;
    int bookmarks = 0;
    int trashedBranches = 0;
    QList<Error> problems;
    // Temporary files that saves cut short left in the data folder. They harm nothing and the next writer
    // removes them, so they are no problem; they are looked for only while no writer holds the library,
    // since a running writer's may belong to a save in progress.
    QStringList leftovers;
    // The same for backups of the stores: folders of backups cut short or deleted half-way.
    QStringList backupLeftovers;
    // A re-key cut short: the notes it has not reached still read with the retiring key, and the next writer
    // finishes it, so it is no problem either.
    bool rekeyPending = false;
    // The writer that held the library's lock when the check began.
    std::optional<LockHolder> writer;
};

// Reads every store of a library the way the note program would: the library index and its data key, each
// notebook file, the diary and bookmark stores, and the body of every note file that has one (a note sealed
// under another library's key does not read; one still scrambled in a library whose notes are all sealed is
// reported as copied in), every backup of the stores, and the temporary files and folders that saves and
// backups cut short left. Nothing is written and no lock
// is taken, so a check never keeps the note program from starting. `keys` is the library's key ring.
CheckSummary checkLibrary(const AppPaths& paths, const LibraryArchive& library, const KeyRing& keys);

// Whether every entry of a note file reads whole, authenticated and within the note limits, the body and
// pictures the editor reads among them. A file of zero bytes is a note that was never saved and passes.
Status checkNoteFile(const QString& path, const QString& noteId, const KeyRing& keys);

} // namespace zk::cli
