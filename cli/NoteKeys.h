#pragma once

#include "cli/Session.h"
#include "store/KeyRing.h"

namespace zk::cli {

// The key ring that seals and opens the note files of the session's library.
KeyRing noteKeys(const Session& session);

} // namespace zk::cli
