#pragma once

#include "base/Result.h"
#include "platform/LibraryLock.h"

namespace zk::cli {

class Console;

// Keeps a library to one writer. A command that changes it holds the library's lock while it runs: another
// zelkor command waits its turn, and a running note program, which keeps its trees in memory and would
// overwrite the change with its next save, makes the command refuse. The lock lies in the library's data
// folder, so it holds whatever runtime folder each program has, and commands on two libraries never wait for
// each other.
class WriterLock {
public:
    explicit WriterLock(const QString& dataDir);

    // Takes the lock, waiting a while for another zelkor command to finish, then removes what saves cut
    // short left in the data folder (a file that cannot be removed is a warning on `console`). Fails naming
    // the library when the note program holds it, when it is still held after the wait, or when there is no
    // library.
    Status acquire(Console& console);

private:
    LibraryLock lock_;
};

} // namespace zk::cli
