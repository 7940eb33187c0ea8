#pragma once

#include "base/Result.h"

#include <QString>
#include <optional>

namespace zk {

// The writer that holds a library's lock, as it described itself in the lock file.
struct LockHolder {
    QString program; // its application name, e.g. "ZelkorNoteBook" or "zelkor"
    qint64 pid = 0;
    QString host;
    bool brief = false; // a command that ends by itself soon, so a writer that finds the lock taken may wait

    // "zelkor (process 1234)", with the host when it is not this one.
    QString describe() const;
};

// The right to change one library: an advisory lock on the file ZelkorWriter.lock in the library's data
// folder. Every writer of the library takes it, whatever its desktop session or runtime folder, and two
// libraries never share it. The kernel lets go of the lock when its holder ends in any way, a kill included,
// so a lock is never stale and nothing guesses whether its holder still lives. The holder removes the lock
// file when it lets go; one left by a killed holder is taken over by the next writer. The descriptor is not
// inherited by programs the holder starts, so they never keep a library locked.
class LibraryLock {
public:
    enum class Hold {
        Brief,  // a command that ends by itself
        Lasting // the note program, which holds the library while it runs
    };

    // `dataDir` is the library's data folder.
    explicit LibraryLock(QString dataDir);
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    static QString fileName() { return QStringLiteral("ZelkorWriter.lock"); }
    QString dataDir() const { return dataDir_; }
    QString filePath() const;

    // Takes the lock. While a brief holder has it, tries again until `patienceMs` have passed; a lasting
    // holder is not waited for. Returns false when another writer still holds it (holder() tells who).
    // Errors: the data folder is missing (nothing makes it here, so a mistyped folder stays unmade), the
    // lock file cannot be made, or its file system keeps no locks.
    Result<bool> acquire(Hold hold, int patienceMs = 0);
    bool isLocked() const { return fd_ >= 0; }
    // The writer that held the lock when acquire() last returned false.
    const LockHolder& holder() const { return holder_; }
    // Lets go of the lock and removes the lock file; the destructor does so too.
    void release();
    // Tells writers that find the lock taken how long it will be held from now on: a lock taken for a
    // command and kept by the note program then refuses them at once instead of making them wait.
    void describeHold(Hold hold) const {
        if (isLocked())
            describeSelf(hold);
    }

    // The writer that holds the lock of `dataDir` now, found without taking the lock; none when no writer
    // does (or the lock cannot be asked about).
    static std::optional<LockHolder> currentHolder(const QString& dataDir);

private:
    // One try; false when another writer holds the lock.
    Result<bool> tryOnce(Hold hold);
    void describeSelf(Hold hold) const;

    QString dataDir_;
    int fd_ = -1;
    LockHolder holder_;
};

} // namespace zk
