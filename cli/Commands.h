#pragma once

#include "cli/Arguments.h"
#include "cli/Session.h"

namespace zk::cli {

// Each command returns the exit status. The library password has been checked before any of them but init
// runs.
int RunInit(Session& session, const Arguments& args);
int RunNotebooks(Session& session, const Arguments& args);
// notebooks add CAPTION | rename ID CAPTION | rm ID; RunNotebooks hands these over.
int RunNotebookChange(Session& session, const Arguments& args);
int RunTree(Session& session, const Arguments& args);
int RunAdd(Session& session, const Arguments& args);
int RunRename(Session& session, const Arguments& args);
int RunMove(Session& session, const Arguments& args);
int RunRemove(Session& session, const Arguments& args);
int RunPasswd(Session& session, const Arguments& args);
int RunCheck(Session& session, const Arguments& args);
int RunSearch(Session& session, const Arguments& args);
int RunExport(Session& session, const Arguments& args);
int RunImport(Session& session, const Arguments& args);
int RunCat(Session& session, const Arguments& args);

} // namespace zk::cli
