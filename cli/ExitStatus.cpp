/*
 * Reports a failure on the console and returns the matching exit status, so a command can return
 * the call's result directly.
 */
#include "cli/ExitStatus.h"

namespace zk::cli {

int reportUsageFailure(Console& console, const QString& problem) {
    console.error(problem + QStringLiteral(" See zelkor --help."));
    return kExitUsage;
}

int reportFailure(Console& console, const Error& error) {
    console.error(error);
    return kExitFailed;
}

} // namespace zk::cli
