#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"

#include <QList>

namespace zk::cli {

struct CheckSummary {
    int notebooks = 0;
    int notes = 0;
    int diaryEntries = 0;
    int bookmarks = 0;
    QList<Error> problems;
};

// Reads every store of a library the way the note program would: the library index and its data key, each
// notebook file, the diary and bookmark stores, and the body of every note file that has one (a note sealed
// under another library's key does not read; one still scrambled in a library whose notes are all sealed is
// reported as copied in). Nothing is written. `keys` is the library's key ring.
CheckSummary checkLibrary(const AppPaths& paths, const LibraryArchive& library, const KeyRing& keys);

// Whether every entry of a note file reads whole, authenticated and within the note limits, the body and
// pictures the editor reads among them. A file of zero bytes is a note that was never saved and passes.
Status checkNoteFile(const QString& path, const QString& noteId, const KeyRing& keys);

} // namespace zk::cli
