#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace zk {

class Platform;

// A per-user named lock that marks a running program ("ZelkorNoteBook2012A", "[TesmarSoftUp32]", ...).
// It is a lock file in the runtime folder; a lock left behind by a process that died (even by SIGKILL)
// does not stop the next start. The lock is held until the object is destroyed.
class InstanceLock {
public:
    InstanceLock(const QString& name, Platform& platform);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether this process now holds the lock, i.e. is the first one running under this name.
    // Never waits for another holder.
    bool tryLock();
    bool isLocked() const;

    QString filePath() const;

private:
    std::unique_ptr<QLockFile> file_;
    QString path_;
};

// `name` turned into a file name that is safe in any folder and unique per name: everything but ASCII
// letters, digits, '-' and '_' is percent-encoded.
QString safeFileName(const QString& name);

} // namespace zk
