#pragma once

#include <future>

namespace zk {

class AppPaths;
class Dialogs;
class LanguageText;

// At start, before any store is read: for each store of the library that does not read (or a library archive
// or listed notebook file that is missing) and that a backup holds a good copy of, asks whether to bring it
// back from the backup, naming the file and the backup's time; the damaged file is kept beside. A store the
// user keeps, or that no backup can help, is reported by the start as before. The caller holds the library.
void offerStoreRestores(const AppPaths& paths, Dialogs& dialogs, const LanguageText& language);

// The backup every start takes once the library is open: the stores are read and checked here, and the
// backup is written on a thread of its own, so the start does not wait for the disk; the future is ready once
// it is written. A failure goes to the log: the next start tries again, and nothing the user has is at risk
// from it.
std::future<void> takeStartBackup(const AppPaths& paths);

} // namespace zk
