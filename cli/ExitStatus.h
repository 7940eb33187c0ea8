#pragma once

#include "base/Result.h"
#include "cli/Console.h"

namespace zk::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Reports a command line the command does not accept, with a pointer to the help, and returns kExitUsage.
int reportUsageFailure(Console& console, const QString& problem);
// Reports an error and returns kExitFailed.
int reportFailure(Console& console, const Error& error);

} // namespace zk::cli
