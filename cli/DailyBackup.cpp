/*
 * Takes the day's backup of the library's stores when a library exists. A failed backup becomes a
 * warning, and so does each store left out because it does not read, so a backup problem never
 * turns the command into a failure.
 */
#include "cli/Commands.h"
#include "store/StoreBackups.h"

namespace zk::cli {

void takeDailyBackup(Session& session) {
    if (!session.library().exists()) {
        return;
    }
    QList<Error> leftOut;
    const Result<bool> taken = StoreBackups(session.library()).takeDaily(&leftOut);
    if (!taken) {
        session.console().warning(Error{
            QStringLiteral("The day's backup of the stores could not be taken: ") + taken.error().message,
            taken.error().path});
    }
    for (const Error& left : leftOut) {
        session.console().warning(Error{
            QStringLiteral("Left out of the day's backup, as it does not read: ") + left.message, left.path});
    }
}

} // namespace zk::cli
