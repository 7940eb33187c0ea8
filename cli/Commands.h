#pragma once

#include "cli/Arguments.h"
#include "cli/Session.h"

namespace zk::cli {

// Each command returns the exit status. The library password has been checked before any of them but init
// runs.
int runInit(Session& session, const Arguments& args);
int runNotebooks(Session& session, const Arguments& args);
// notebooks add CAPTION | rename ID CAPTION | rm ID; runNotebooks hands these over, under the library lock
// that main takes for them.
int runNotebookChange(Session& session, const Arguments& args);
int runTree(Session& session, const Arguments& args);
int runAdd(Session& session, const Arguments& args);
int runRename(Session& session, const Arguments& args);
int runMove(Session& session, const Arguments& args);
int runRemove(Session& session, const Arguments& args);
int runPasswd(Session& session, const Arguments& args);
int runCheck(Session& session, const Arguments& args);
// check --repair, before the library is unlocked (a damaged archive cannot be): brings back damaged stores
// from their backups. Returns kExitOk to go on with the check.
int runRepair(Session& session, const Arguments& args);
// Before a command changes the library: the day's backup of its stores, when none was taken yet.
void takeDailyBackup(Session& session);
int runSearch(Session& session, const Arguments& args);
int runExport(Session& session, const Arguments& args);
int runImport(Session& session, const Arguments& args);
int runCat(Session& session, const Arguments& args);
// Unlocks the library itself: on a program folder without one it joins.
int runSync(Session& session, const Arguments& args);
int runHistory(Session& session, const Arguments& args);
int runRestore(Session& session, const Arguments& args);
int runWrite(Session& session, const Arguments& args);
int runTrash(Session& session, const Arguments& args);

} // namespace zk::cli
