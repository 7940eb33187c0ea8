#pragma once

#include "Table.h"
#include "base/Result.h"

#include <QString>
#include <vector>

namespace zk::bench {

// The rows of note history: a save that keeps a version against one that keeps none, listing the versions of
// a note with 200 of them, and the disk a year of daily edits of one note takes. `home` holds a library.
Result<std::vector<Row>> historyRows(const QString& home);

} // namespace zk::bench
