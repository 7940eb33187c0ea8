#pragma once

#include "common/Result.h"

#include <QString>

namespace zk {

// Renames and closes only make data durable once the file and its folder entry are flushed; without this a power
// cut shortly after a save can leave an empty or missing store even though the save reported success.
Status SyncFile(const QString& path);
Status SyncFolderOf(const QString& path);

} // namespace zk
