/*
 * Flushes a file, or the folder holding it, to disk with POSIX open and fsync; errors name the
 * caller's path even when the folder failed.
 */
#include "store/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace zk {

namespace {

Status syncPath(const QString& target, int flags, const QString& reportedPath) {
    const QByteArray native = QFile::encodeName(target);
    // O_CLOEXEC keeps the descriptor from leaking into a child process started meanwhile.
    const int fd = ::open(native.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return Status::fail(QStringLiteral("The file could not be opened to flush it to disk."),
                            reportedPath);
    }
    // The descriptor is closed whether or not fsync succeeded; only fsync's result decides the
    // status.
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) {
        return Status::fail(QStringLiteral("The file could not be flushed to disk."), reportedPath);
    }
    return {};
}

} // namespace

Status SyncFile(const QString& path) {
    return syncPath(path, O_RDONLY, path);
}

Status SyncFolderOf(const QString& path) {
    // For "notes/a.txt" this flushes the absolute folder of notes, which records renames and new
    // entries in that folder.
    return syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, path);
}

} // namespace zk
