#pragma once

#include <future>
#include <memory>

namespace zk {

class AppPaths;
class Dialogs;
class LanguageText;
struct PreparedBackup;

// At start, before the window reads any store: reads and checks the stores for the start's backup. When one
// does not read, or the library archive or a notebook file its index lists is missing, it asks, for each that
// a backup holds a good copy of, whether to bring it back from that backup, naming the store, its file and
// the backup's time; the damaged file is kept beside. A store the user keeps, or that no backup can help, is
// reported by the start as before. Returns what the start's backup will hold, or nothing when it cannot be
// taken (said in the log). The caller holds the library.
std::unique_ptr<PreparedBackup> checkStoresAtStart(const AppPaths& paths, Dialogs& dialogs,
                                                   const LanguageText& language);

// Writes the start's backup once the library is open, on a thread of its own, so the start does not wait for
// the disk; the future is ready once it is written. A failure goes to the log: the next start tries again,
// and nothing the user has is at risk from it.
std::future<void> writeStartBackup(const AppPaths& paths, std::unique_ptr<PreparedBackup> prepared);

} // namespace zk
