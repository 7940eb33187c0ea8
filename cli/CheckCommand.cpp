/*
 * Checks the whole library and reports what it finds. Arguments are checked first; `--repair` and
 * `--yes` pass because the repair runs in its own step. checkLibrary does the work. Every problem
 * is printed as an error, and other findings are printed as warnings. These are: another open
 * writer, temporary files left by interrupted saves and backups, and an unfinished re-key. A
 * closing line gives the counts. Only problems decide the exit status, so a check with warnings
 * alone still succeeds.
 */
#include "cli/Commands.h"
#include "cli/StoreCheck.h"

namespace zk::cli {

int runCheck(Session& session, const Arguments& args) {
    // --diary is refused because the check covers every store anyway, the diary included.
    if (!args.operands.isEmpty() || !args.under.isEmpty() || args.top || args.diary || args.raw) {
        return reportUsageFailure(session.console(), QStringLiteral("check takes no operands."));
    }
    // --yes alone is a usage error, not ignored.
    if (args.yes && !args.repair) {
        return reportUsageFailure(session.console(), QStringLiteral("--yes goes with check --repair."));
    }
    const CheckSummary summary =
        checkLibrary(session.paths(), session.library(), session.library().keyRing());
    // The warning names the open program through describe() and points at the data folder.
    if (summary.writer) {
        session.console().warning(
            Error{QStringLiteral("The library is open in %1: it may change while it is checked, and its "
                                 "temporary files were not looked at.")
                      .arg(summary.writer->describe()),
                  session.paths().dataDir()});
    }
    for (const Error& problem : summary.problems) {
        session.console().error(problem);
    }
    for (const QString& left : summary.leftovers) {
        session.console().warning(
            Error{QStringLiteral("A save that was cut short left this temporary file; the next start of the "
                                 "note program or of a zelkor command that changes the library removes it."),
                  left});
    }
    for (const QString& left : summary.backupLeftovers) {
        session.console().warning(Error{
            QStringLiteral("A backup that was cut short left this folder; it is no backup, and the next "
                           "start of the note program or of a zelkor command that changes the library "
                           "removes it."),
            left});
    }
    if (summary.rekeyPending) {
        session.console().warning(Error{
            QStringLiteral("A re-key of the library has not finished: note files still under the previous "
                           "key read with it until the note program or a zelkor command that changes the "
                           "library encrypts them anew."),
            session.library().path()});
    }
    // For example, 2 notebooks, 40 notes, 3 diary entries, 5 bookmarks and no problems give "2
    // notebooks, 40 notes, 3 diary entries, 5 bookmarks; 0 problems".
    QString counts = QStringLiteral("%1 notebooks, %2 notes, %3 diary entries, %4 bookmarks; %5 problems")
                         .arg(summary.notebooks)
                         .arg(summary.notes)
                         .arg(summary.diaryEntries)
                         .arg(summary.bookmarks)
                         .arg(summary.problems.size());
    // Trashed branches and save leftovers are added only when there are any. Backup leftovers and
    // the pending re-key show only as warnings, not in this line.
    if (summary.trashedBranches > 0) {
        counts += QStringLiteral("; %1 branches in the trash").arg(summary.trashedBranches);
    }
    if (!summary.leftovers.isEmpty()) {
        counts +=
            QStringLiteral("; %1 temporary files left by saves cut short").arg(summary.leftovers.size());
    }
    session.console().out(counts + QLatin1Char('.'));
    // Status 1 means at least one problem; warnings never change the status.
    return summary.problems.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace zk::cli
