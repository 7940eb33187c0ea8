#include "platform/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace zk {

namespace {

thread_local SyncBatch* currentBatch = nullptr;

Status syncPath(const QString& target, int flags, const QString& reportedPath) {
    const QByteArray native = QFile::encodeName(target);
    const int fd = ::open(native.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return Status::fail(QStringLiteral("The file could not be opened to flush it to disk."),
                            reportedPath);
    }
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) {
        return Status::fail(QStringLiteral("The file could not be flushed to disk."), reportedPath);
    }
    return {};
}

// One call writes back every dirty file and folder entry of the file system, which is far cheaper than a
// flush per file when thousands were written.
Status syncFileSystemOf(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Status::fail(QStringLiteral("The folder could not be opened to flush it to disk."), folder);
    }
    const int rc = ::syncfs(fd);
    ::close(fd);
    if (rc != 0) {
        return Status::fail(QStringLiteral("The folder could not be flushed to disk."), folder);
    }
    return {};
}

} // namespace

Status syncFile(const QString& path) {
    if (currentBatch) {
        currentBatch->defer(QFileInfo(path).absolutePath());
        return {};
    }
    return syncPath(path, O_RDONLY, path);
}

Status syncFolderOf(const QString& path) {
    if (currentBatch) {
        currentBatch->defer(QFileInfo(path).absolutePath());
        return {};
    }
    return syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, path);
}

SyncBatch::SyncBatch() {
    if (!currentBatch) {
        currentBatch = this;
        active_ = true;
    }
}

SyncBatch::~SyncBatch() {
    // A batch left early (an error on the way) still flushes what was written, so a later save that succeeds
    // does not rest on files that are only in the cache.
    (void)finish();
}

Status SyncBatch::finish() {
    if (!active_) {
        return {};
    }
    active_ = false;
    currentBatch = nullptr;
    Status result;
    for (const QString& folder : std::as_const(folders_)) {
        if (Status synced = syncFileSystemOf(folder); !synced && result.ok()) {
            result = synced;
        }
    }
    folders_.clear();
    return result;
}

} // namespace zk
