#pragma once

#include "Table.h"

#include <QString>
#include <vector>

namespace zk::bench {

// The sync rows, on loopback: a copy of the library in `home`, given a library password, synced by fresh
// `zelkor sync` processes with a new Apache mod_dav folder on 127.0.0.1: the first upload (against cp -r of
// the data folder), a sync after 10 notes were added, and one with nothing to do (both against a command
// that opens the library with the same key derivation). `count` names the library's size in the captions.
std::vector<Row> syncRows(const QString& dist, const QString& home, const QString& work, int count);

} // namespace zk::bench
