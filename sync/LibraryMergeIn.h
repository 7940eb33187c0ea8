#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"

#include <QString>
#include <QStringList>

namespace zk::sync {

// The server's library as a merge-in finds it: downloaded and authenticated into `dataDir`, a data folder
// of its own, with its index (notebook sections, no SET section) still in memory.
struct JoinedFolder {
    QString dataDir;
    IniDocument index;
    KeyRing keys;
};

// What a merge-in changed on the way, for its summary.
struct MergeInReport {
    int notes = 0;
    QStringList renamedNotebooks; // "caption (machine)" for every notebook whose caption the server had
    int newIds = 0;               // notes and notebooks given a new id because the server had theirs
};

// Brings the notebooks, notes (bodies, pictures, histories), diary entries and bookmarks of `local` into the
// server's library in `joined`: note files sealed again under the joined library's key, ids the server
// already uses replaced by new ones everywhere the local library names them, notebooks whose caption the
// server has captioned "caption (machine)", diary and bookmark trees appended to the server's. `local` is
// only read. Errors name the file; the joined folder is then incomplete and must not be used.
Result<MergeInReport> mergeLibraryInto(const LibraryArchive& local, JoinedFolder& joined,
                                       const QString& machine);

// Swaps two folders in one step where the file system allows it (renameat2 RENAME_EXCHANGE), so a kill
// leaves each path holding one whole folder.
Status exchangeFolders(const QString& first, const QString& second);

} // namespace zk::sync
