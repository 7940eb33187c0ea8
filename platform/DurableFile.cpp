/*
 * Wraps QSaveFile so that a replacement reaches the disk both before and after the rename. open()
 * starts the temporary file, and callers write through device(). commit() checks for recorded
 * write errors, flushes and fsyncs the temporary file, renames it over the target, then syncs the
 * folder. The static write() helpers run that whole sequence for a single caller.
 */
#include "platform/DurableFile.h"

#include "platform/FileSync.h"

#include <cerrno>
#include <unistd.h>

namespace zk {

DurableFile::DurableFile(const QString& path) : file_(path) {}

Status DurableFile::failure(const QString& what) const {
    return Status::fail(QStringLiteral("%1: %2.").arg(what, file_.errorString()), file_.fileName());
}

Status DurableFile::open() {
    if (!file_.open(QIODevice::WriteOnly)) {
        return failure(QStringLiteral("The file could not be written"));
    }
    return {};
}

Status DurableFile::commit() {
    if (!file_.isOpen()) {
        return Status::fail(QStringLiteral("The file was not opened for writing."), file_.fileName());
    }
    // error() catches a failed write made earlier through device(), which flush() alone would not
    // report.
    if (file_.error() != QFileDevice::NoError || !file_.flush()) {
        return failure(QStringLiteral("The file could not be written"));
    }
    // QSaveFile's own flush before the rename ignores errors; a disk that cannot keep the bytes must stop
    // the rename, or the old file would be replaced by one that may come back empty after a power cut.
    if (::fsync(file_.handle()) != 0) {
        return Status::fail(
            QStringLiteral("The file could not be flushed to disk: %1.").arg(qt_error_string(errno)),
            file_.fileName());
    }
    if (!file_.commit()) {
        return failure(QStringLiteral("The file could not be replaced"));
    }
    // Inside a SyncBatch this only records the folder and returns success.
    return syncFolderOf(file_.fileName());
}

Status DurableFile::write(const QString& path, const QByteArray& bytes) {
    // The lambda captures bytes by reference and runs before this call returns.
    return write(path, [&bytes](QIODevice& device) -> Status {
        if (device.write(bytes) != bytes.size()) {
            return Status::fail(
                QStringLiteral("The file could not be written: %1.").arg(device.errorString()));
        }
        return {};
    });
}

Status DurableFile::write(const QString& path, const std::function<Status(QIODevice&)>& writer) {
    DurableFile file(path);
    if (Status opened = file.open(); !opened) {
        return opened;
    }
    if (Status written = writer(file.device()); !written) {
        const Error& error = written.error();
        // A writer's failure without a path is given the target's, so every message names a file.
        return Error{error.message, error.path.isEmpty() ? path : error.path};
    }
    return file.commit();
}

Status DurableFile::syncReplaced(const QString& path) {
    if (Status synced = syncFile(path); !synced) {
        return synced;
    }
    return syncFolderOf(path);
}

} // namespace zk
