/*
 * Takes the library's lock for a changing command with a bounded wait. A refusal becomes a message
 * saying whether another command or the note program holds the lock, and once the lock is held,
 * what cut-short saves left behind is cleared.
 */
#include "cli/WriterLock.h"

#include "cli/Console.h"
#include "store/SaveLeftovers.h"

namespace zk::cli {

namespace {

constexpr int kPatienceMs = 15000;

} // namespace

WriterLock::WriterLock(const QString& dataDir) : lock_(dataDir) {}

Status WriterLock::acquire(Console& console) {
    const Result<bool> taken = lock_.acquire(LibraryLock::Hold::Brief, kPatienceMs);
    if (!taken) {
        return taken.error();
    }
    // A false value means the wait ended with the lock still held; holder.brief tells another
    // command apart from the note program.
    if (!taken.value()) {
        const LockHolder& holder = lock_.holder();
        if (holder.brief) {
            return Status::fail(
                QStringLiteral("The library stayed busy: %1 is still changing it.").arg(holder.describe()),
                lock_.dataDir());
        }
        return Status::fail(QStringLiteral("The library is open in %1; close it before changing the library "
                                           "from the command line.")
                                .arg(holder.describe()),
                            lock_.dataDir());
    }
    for (const Error& left : removeSaveLeftovers(lock_.dataDir())) {
        console.warning(left);
    }
    return {};
}

} // namespace zk::cli
