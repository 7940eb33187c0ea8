#pragma once

#include "common/AppPaths.h"
#include "common/Result.h"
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

// Reads every store of a library the way the note program would: the library index, each notebook file, the
// diary and bookmark stores, and the body of every note file that has one. Nothing is written.
CheckSummary CheckLibrary(const AppPaths& paths, const LibraryArchive& library, const KeyRing& keys);

// Whether a note file reads whole, body and pictures, as the editor would read it. A file of zero bytes is a
// note that was never saved and passes.
Status CheckNoteFile(const QString& path, const QString& noteId, const KeyRing& keys);

} // namespace zk::cli
