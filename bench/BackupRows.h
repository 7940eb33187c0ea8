#pragma once

#include "Table.h"
#include "base/Result.h"

#include <QString>

namespace zk::bench {

// What a backup adds to the start of the note program: the start's own store work (the library index, the
// first notebook's tree, the diary and bookmark stores) with and without the look for damaged stores and the
// backup every start takes. `home` holds a library of `notes` notes.
Result<Row> backupStartRow(const QString& home, int notes);

} // namespace zk::bench
