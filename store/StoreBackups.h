#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>

namespace zk {

class IniDocument;
class LibraryArchive;

// The files a backup copies: the library archive, the notebook files, the diary and the bookmark store. Note
// files are left out: they are many and large, each is replaced whole and history keeps their bodies.
enum class StoreKind { Library, Notebook, Diary, Bookmarks };

// A store file of a library: what it is and where it lies.
struct StoreFile {
    StoreKind kind = StoreKind::Library;
    QString path;
    QString fileName() const;
};

// One store file as a backup holds it.
struct BackupCopy {
    StoreKind kind = StoreKind::Library;
    QString fileName;
    qint64 size = 0;
    QByteArray sha256; // hex
    // For the library archive: the SHA-256 (hex) of the wrapped data key its index held, so a copy whose key
    // the current password no longer wraps is recognised without opening it.
    QByteArray keyPrint;
};

// One whole backup: a folder of the backup area holding copies and their list.
struct StoreBackup {
    QString folder;  // ends with "/"
    QDateTime taken; // UTC
    QList<BackupCopy> copies;
    const BackupCopy* copyOf(const QString& fileName) const;
};

// A backup read and checked but not yet written: the bytes of every store that reads, as they were.
struct PreparedBackup {
    StoreBackup backup;      // its copies; no folder yet
    QList<QByteArray> bytes; // one per copy
    QStringList liveStores;  // the file names of every store the library has, for the rotation
    // The library archive, or a notebook file its index lists, that is missing: a backup may hold it.
    QStringList missing;
};

// Rotating backups of a library's stores in <data folder>/ZelkorBackup/<UTC stamp>/, each holding the store
// files as they lay (encrypted as they are: their bytes are copied) and "backup.txt", which lists every copy
// with its size and SHA-256, so a copy that changed on disk is never taken for good.
//
// A backup is whole or absent: it is written into "<stamp>.partial", flushed, and renamed; a backup going
// away is renamed to "<stamp>.gone" before it is deleted. Both kinds of leftover are deleted by the next
// backup. Only stores that read are copied, so a damaged store never pushes a good copy out of the rotation;
// the ten newest backups are kept, and an older one as long as it holds the only copy of a store.
//
// A library archive copy holds the data key wrapped by the password of its time. Every backup drops the
// copies whose wrapped key is not the one the library holds now, so no copy keeps a key that the current
// password does not protect; the password and re-key code take a backup right after changing it.
//
// The writer of the library (holding its lock) takes backups and restores; readers only list and verify.
class StoreBackups {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kKept = 10;

    explicit StoreBackups(const LibraryArchive& library, Clock clock = &QDateTime::currentDateTimeUtc);

    static QString folder(const QString& dataDir) { return dataDir + QStringLiteral("ZelkorBackup/"); }
    static QString listName() { return QStringLiteral("backup.txt"); }

    // The store files of the library that exist: the archive, the notebook files its index lists (when it
    // reads), the diary and the bookmark store.
    QList<StoreFile> storeFiles() const;
    // Whether a store file reads: the archive with its index, the others as list containers.
    Status verifyStore(const StoreFile& store) const;

    // Takes a backup of every store that reads; those that do not are left out and named in `leftOut`.
    // Fails, naming the folder, when nothing could be written; the area is then as it was.
    Result<StoreBackup> take(QList<Error>* leftOut = nullptr) const;
    // take() in two steps, so that the writing can leave the start: prepare() reads and checks the stores
    // (and drops archive copies under an earlier key), write() then writes the backup whole, flushed, and
    // rotates. write() touches only the backup area, so it may run on another thread while the stores
    // change; backups of one process are written one at a time.
    Result<PreparedBackup> prepare(QList<Error>* leftOut = nullptr) const;
    Result<StoreBackup> write(const PreparedBackup& prepared) const;
    // Takes a backup unless one was taken this (local) day, removing what backups cut short left either way.
    // Returns whether one was taken.
    Result<bool> takeDaily(QList<Error>* leftOut = nullptr) const;

    // The whole backups, newest first. A folder whose list does not read is named in `problems` and passed
    // over.
    QList<StoreBackup> list(QList<Error>* problems = nullptr) const;
    // The bytes of a copy, after checking them against the list. A missing or changed copy is an error
    // naming it.
    Result<QByteArray> readCopy(const StoreBackup& backup, const QString& fileName) const;
    // Every backup that does not read whole, each copy checked: the problems `zelkor check` reports.
    QList<Error> verifyAll() const;
    // Folders left by backups cut short (".partial") or deleted half-way (".gone").
    QStringList leftovers() const;

    // After the wrapped data key of the index changed (a new password, a re-key): drops every copy of the
    // library archive that holds an earlier one, then takes a fresh backup. Only a copy that could not be
    // dropped is an error, naming it; a backup that could not be taken now is taken at the next start.
    Status renewAfterKeyChange() const;

    // The newest backup whose copy of `fileName` reads, or none.
    std::optional<StoreBackup> newestGoodCopy(const QString& fileName) const;

private:
    QString area() const;
    // The store files, the notebooks taken from `index` (none when it does not read); the archive and listed
    // notebook files that are missing go to `missing`.
    QList<StoreFile> storeFilesOf(const IniDocument* index, QStringList* missing = nullptr) const;
    Status dropStaleLibraryCopies(const QByteArray& keyPrint) const;
    void prune(const QStringList& liveStores) const;
    void removeLeftovers() const;

    const LibraryArchive& library_;
    Clock clock_;
    // One backup area is written by one thread at a time: a backup written aside must not meet the clean-up
    // of one taken meanwhile.
    static std::mutex writing_;
};

QString storeKindName(StoreKind kind);

} // namespace zk
