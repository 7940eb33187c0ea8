#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>

namespace zk {

// Replaces a file so that a crash, a full disk or a power cut at any moment leaves either all of its old
// bytes or all of its new ones. The new bytes go to a temporary file in the target's folder, which is
// flushed to disk before it is renamed over the target; the folder is flushed after the rename, or, inside a
// SyncBatch, when the batch finishes. The target keeps its permissions. Every failure names the target.
class DurableFile {
public:
    explicit DurableFile(const QString& path);
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    QString path() const { return file_.fileName(); }

    // Starts the temporary file; the target is not touched before commit().
    Status open();
    // Where the new bytes go. Seeking back (to fill in a header) is allowed; a failed write is remembered
    // and makes commit() fail.
    QFileDevice& device() { return file_; }
    // Makes what was written the file. Dropping the object without a commit() that succeeded removes the
    // temporary file and leaves the target as it was.
    Status commit();

    // The whole new content at once.
    static Status write(const QString& path, const QByteArray& bytes);
    // Content produced piece by piece; a failure `writer` returns abandons the write and is passed on.
    static Status write(const QString& path, const std::function<Status(QIODevice&)>& writer);
    // For writers that make their own temporary file and rename it (libzip): flushes the file they left
    // and its folder entry.
    static Status syncReplaced(const QString& path);

private:
    Status failure(const QString& what) const;

    QSaveFile file_;
};

} // namespace zk
