#pragma once

#include <QString>

namespace zk::test {

// Copies a file of the built program folder (path relative to it) into `programDir`, making its folders.
bool copyFromDist(const QString& relative, const QString& programDir);

// A program folder a window can start in: the runtime folder `runDir` for locks and sockets, the built word
// list (the library's keys come from it) and the English language file.
bool prepareProgramFolder(const QString& programDir, const QString& runDir);

} // namespace zk::test
