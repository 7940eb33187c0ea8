#pragma once

#include "base/Result.h"
#include "store/StoreBackups.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace zk {

class LibraryArchive;

// A store that does not read, or is missing while a backup holds it, and the backup that can bring it back.
struct DamagedStore {
    StoreFile store;
    Error problem;
    // The newest backup whose copy of the store reads; none when no backup can help.
    std::optional<StoreBackup> backup;
};

// What a restore did.
struct RestoredStore {
    QString path;
    QString keptAs; // the damaged file, kept beside; empty when the store was missing
    QDateTime from; // when the backup was taken (UTC)
};

// The stores of `library` that need a way back: the library archive, and when it reads the notebook files it
// lists; the diary and the bookmark store. A store that is simply missing counts only for the archive and a
// listed notebook, and only when a backup holds it (the diary and bookmarks start empty by design).
QList<DamagedStore> findDamagedStores(const StoreBackups& backups, const LibraryArchive& library);

// Brings back `damaged` from its backup. The copy is checked against the backup's list and read as its store
// before anything changes; then the damaged file is kept beside as "<name>.damaged-<UTC stamp>" and the copy
// replaces it whole. Fails, naming the file, with the store left as it was.
Result<RestoredStore> restoreStore(const LibraryArchive& library, const StoreBackups& backups,
                                   const DamagedStore& damaged, const QDateTime& now);

} // namespace zk
