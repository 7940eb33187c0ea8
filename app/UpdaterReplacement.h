#pragma once

#include "base/Result.h"

namespace zk {

class AppPaths;

// The updater cannot replace its own program file while it runs, so it leaves the new one in the language
// folder's "Upgrade/" folder and the note program moves it into place at its next start.
// Nothing waiting, or no old updater to replace, is success and leaves the waiting one where it is. The old
// updater is replaced in one step, so a failed move leaves it working; the error names the file that could
// not be moved.
Status replaceWaitingUpdater(const AppPaths& paths);

} // namespace zk
