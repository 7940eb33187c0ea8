#include "cli/ExitStatus.h"

namespace zk::cli {

int UsageFailure(Console& console, const QString& problem) {
    console.error(problem + QStringLiteral(" See zelkor --help."));
    return kExitUsage;
}

int Failure(Console& console, const Error& error) {
    console.error(error);
    return kExitFailed;
}

} // namespace zk::cli
