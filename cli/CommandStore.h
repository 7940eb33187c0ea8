#pragma once

#include "cli/Arguments.h"
#include "cli/Session.h"
#include "store/LibraryWorkspace.h"

namespace zk::cli {

// The store of notes a command works in: the diary with --diary, else the notebook.
LibraryWorkspace::Store commandStore(const Arguments& args);

// Opens the notebook of --notebook (the first of the library without it) in `workspace`, and the diary with
// --diary, and shows the load's warnings. Returns false, with the reason shown, when it cannot be opened.
bool openCommandStore(Session& session, const Arguments& args, LibraryWorkspace& workspace);

} // namespace zk::cli
