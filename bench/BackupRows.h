#pragma once

#include "Table.h"
#include "base/Result.h"

#include <QString>

namespace zk::bench {

// What a backup adds to the start of the note program: the start's own store work (the library index and the
// first notebook's tree) with and without the reading of the backup every start takes, which is also its
// check for damaged stores; its writing, which the program leaves to a thread of its own, is told beside.
// `home` holds a library of `notes` notes.
Result<Row> backupStartRow(const QString& home, int notes);

} // namespace zk::bench
