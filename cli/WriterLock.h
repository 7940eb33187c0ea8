#pragma once

#include "base/Result.h"
#include "platform/InstanceLock.h"

namespace zk::cli {

// Keeps the library to one writer. A command that changes it holds the note program's instance lock while it
// runs: another zelkor command waits its turn, and a running note program, which keeps its trees in memory
// and would overwrite the change with its next save, makes the command refuse.
class WriterLock {
public:
    WriterLock();

    // Takes the lock, waiting a while for another zelkor command to finish. Fails when the note program runs,
    // or when the lock is still held after the wait.
    Status acquire();

private:
    InstanceLock lock_;
};

} // namespace zk::cli
