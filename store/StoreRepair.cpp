/*
 * Finds the stores of a library that do not read, or that are missing while a backup holds them,
 * and brings one back from its newest good backup copy. findDamagedStores checks the archive first
 * and walks the notebooks its index lists only when the archive itself passed; the diary and the
 * bookmark store are checked either way. restoreStore gets the copy through
 * StoreBackups::readCopy, which checks it against the backup's list, then reads it as its own kind
 * of store. It keeps the damaged file beside the store and only then writes the copy over it.
 * Every failure before that last write returns with the store untouched.
 */
#include "store/StoreRepair.h"

#include "platform/DurableFile.h"
#include "store/LibraryArchive.h"
#include "store/ListContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zk {

namespace {

// Records `store` only when it is missing (and `missingCounts` allows that) or fails verifyStore.
// A missing store that no backup holds is dropped, since nothing can bring it back. A present but
// damaged store is listed even without a backup, with `backup` left empty.
void addIfDamaged(const StoreBackups& backups, const StoreFile& store, bool missingCounts,
                  QList<DamagedStore>& damaged) {
    Error problem;
    if (!QFileInfo::exists(store.path)) {
        if (!missingCounts) {
            return;
        }
        problem = Error{QStringLiteral("The file is missing."), store.path};
    } else if (Status reads = backups.verifyStore(store); !reads) {
        problem = reads.error();
    } else {
        return;
    }
    std::optional<StoreBackup> backup = backups.newestGoodCopy(store.fileName());
    if (!QFileInfo::exists(store.path) && !backup) {
        return;
    }
    damaged.append({store, problem, std::move(backup)});
}

// Whether the bytes of a copy read as the store they stand for. An archive is read from a scratch program
// folder of its own, with this library's word list.
Status copyReads(const LibraryArchive& library, const StoreFile& store, const QByteArray& bytes) {
    // Stores other than the archive are checked by parsing the bytes as a list container;
    // `store.path` names the file in any error.
    if (store.kind != StoreKind::Library) {
        return ListContainer::parse(bytes, store.path).status();
    }
    // The archive copy is written into a throwaway program folder and opened there with this
    // library's scrambler, so the live archive is never touched. The temporary folder is removed
    // when `scratch` goes out of scope.
    const QTemporaryDir scratch;
    const AppPaths paths(scratch.path());
    if (!scratch.isValid() || !QDir().mkpath(paths.dataDir())) {
        return Status::fail(QStringLiteral("No scratch folder could be made to check the backup copy."),
                            store.path);
    }
    if (Status written = DurableFile::write(paths.libraryPath(), bytes); !written) {
        return written;
    }
    return LibraryArchive(paths, library.scrambler()).readIndex().status();
}

} // namespace

QList<DamagedStore> findDamagedStores(const StoreBackups& backups, const LibraryArchive& library) {
    const AppPaths& paths = library.paths();
    QList<DamagedStore> damaged;
    addIfDamaged(backups, {StoreKind::Library, library.path()}, true, damaged);
    // Only the archive can be in `damaged` here. A damaged archive's index is not used to find
    // notebooks, and when the notebook list fails to read, no notebook is checked.
    if (damaged.isEmpty()) {
        if (const Result<QList<NotebookEntry>> notebooks = library.notebooks(); notebooks) {
            for (const NotebookEntry& notebook : notebooks.value()) {
                // Entries whose id fails isValidId are skipped, so no store path is built from
                // them.
                if (!LibraryArchive::isValidId(notebook.id)) {
                    continue;
                }
                addIfDamaged(backups, {StoreKind::Notebook, paths.storeFile(notebook.id)}, true, damaged);
            }
        }
    }
    // Passing false means a missing diary or bookmark store is not reported as damaged.
    addIfDamaged(backups, {StoreKind::Diary, paths.diaryPath()}, false, damaged);
    addIfDamaged(backups, {StoreKind::Bookmarks, paths.bookmarkPath()}, false, damaged);
    return damaged;
}

Result<RestoredStore> restoreStore(const LibraryArchive& library, const StoreBackups& backups,
                                   const DamagedStore& damaged, const QDateTime& now) {
    const QString& path = damaged.store.path;
    if (!damaged.backup) {
        return Result<RestoredStore>::fail(QStringLiteral("No backup holds a good copy of this file."), path);
    }
    const Result<QByteArray> bytes = backups.readCopy(*damaged.backup, damaged.store.fileName());
    if (!bytes) {
        return bytes.error();
    }
    // The copy must parse as its store before anything on disk changes. The error names the copy
    // inside the backup folder, not the live file.
    if (Status reads = copyReads(library, damaged.store, bytes.value()); !reads) {
        return Result<RestoredStore>::fail(
            QStringLiteral("The backup copy does not read (%1); nothing was replaced.")
                .arg(reads.error().message),
            damaged.backup->folder + damaged.store.fileName());
    }
    // `keptAs` stays empty when there was no file to keep.
    RestoredStore restored{path, {}, damaged.backup->taken};
    if (QFileInfo::exists(path)) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly)) {
            return Result<RestoredStore>::fail(
                QStringLiteral("The damaged file could not be read to keep it; nothing was replaced."), path);
        }
        // The name gets a UTC stamp in the form yyyyMMdd-HHmmss followed by Z, appended to the
        // store's own path.
        restored.keptAs =
            path + QStringLiteral(".damaged-") + now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss'Z'"));
        // Kept first, whole: whatever happens to the restore, the damaged bytes are never lost.
        if (Status kept = DurableFile::write(restored.keptAs, current.readAll()); !kept) {
            return kept.error();
        }
    }
    // If this write fails, the damaged bytes are already safe in `keptAs`.
    if (Status written = DurableFile::write(path, bytes.value()); !written) {
        return written.error();
    }
    return restored;
}

} // namespace zk
