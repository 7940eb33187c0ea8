#pragma once

#include "base/Result.h"

#include <QSet>
#include <QString>

namespace zk {

// Renames and closes only make data durable once the file and its folder entry are flushed; without this a
// power cut shortly after a save can leave an empty or missing store even though the save reported success.
// Inside a SyncBatch on the same thread both only note the folder and succeed; the batch flushes later.
Status syncFile(const QString& path);
Status syncFolderOf(const QString& path);

// Bulk writes (an import of thousands of note files) would spend most of their time waiting for one flush per
// file. While a batch lives, the flushes of this thread are deferred; finish() then flushes each file system
// that was written to once. A caller must finish() before it writes anything that refers to the batch's files
// (the tree file), so that nothing durable ever points at a file that is not. Batches do not nest: an inner
// one leaves the work to the outer one.
class SyncBatch {
public:
    SyncBatch();
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Flushes what the batch deferred and ends it; later flushes of the thread happen at once again.
    Status finish();

    void defer(const QString& folder) { folders_.insert(folder); }

private:
    QSet<QString> folders_;
    bool active_ = false;
};

} // namespace zk
