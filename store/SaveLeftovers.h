#pragma once

#include "base/Result.h"

#include <QList>
#include <QStringList>

namespace zk {

// What a save cut short (a kill, a power cut) leaves in a library's data folder: the temporary file that was
// to be renamed over a store, note file or search cache. Both ways the suite replaces a file name it after
// the file plus "." and six letters or digits: libzip when it closes an archive, and the durable writer where
// the file system cannot make an unnamed temporary file. Nothing else in the data folder is named so.

// Whether `fileName` (a name without folder) is such a temporary file.
bool isSaveLeftover(const QString& fileName);

// The temporary files in `dataDir`, as full paths in name order.
QStringList saveLeftovers(const QString& dataDir);

// Removes them. Only a writer that holds the library's lock may: then no save is running that could still
// need its temporary file. What could not be removed is returned, each naming its file.
QList<Error> removeSaveLeftovers(const QString& dataDir);

} // namespace zk
