/*
 * Finds the library's damaged stores and brings back those a backup holds a good copy of. Each
 * round reports every damaged store and asks for consent unless --yes is given. It then restores
 * the restorable stores one by one; a failed restore is reported without stopping the rest. A
 * second round runs only when the library archive itself was brought back.
 */
#include "cli/Commands.h"
#include "store/StoreBackups.h"
#include "store/StoreRepair.h"

#include <QFileInfo>

namespace zk::cli {

namespace {

QString backupTime(const StoreBackup& backup) {
    return backup.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

int runRepair(Session& session, const Arguments& args) {
    Console& console = session.console();
    const StoreBackups backups(session.library());
    // The archive comes back first: only then are the notebooks it lists known, and looked at in a second
    // round.
    for (int round = 0; round < 2; ++round) {
        // The search runs afresh each round, so the second round sees the notebooks listed by the
        // restored archive.
        const QList<DamagedStore> damaged = findDamagedStores(backups, session.library());
        QList<DamagedStore> restorable;
        for (const DamagedStore& store : damaged) {
            if (store.backup) {
                console.out(
                    QStringLiteral("%1: %2 It can be brought back from the backup of %3 (what changed in it "
                                   "since then is not in that copy).")
                        .arg(store.store.path, store.problem.message, backupTime(*store.backup)));
                restorable.append(store);
            } else {
                console.error(
                    Error{store.problem.message +
                              QStringLiteral(" No backup holds a good copy of it; it stays as it is."),
                          store.store.path});
            }
        }
        if (restorable.isEmpty()) {
            // The all-clear line is printed only when the first round finds nothing damaged;
            // stores that have no backup still end with exit status 0.
            if (round == 0 && damaged.isEmpty()) {
                console.out(QStringLiteral("No store needs to be brought back."));
            }
            return kExitOk;
        }
        if (!args.yes) {
            // Without a terminal there is no one to ask, so nothing is replaced and the command
            // fails.
            if (!Console::interactive()) {
                return reportFailure(
                    console, Error{QStringLiteral("Nothing was replaced: give --yes to bring the stores "
                                                  "above back from their backups without a terminal."),
                                   session.paths().dataDir()});
            }
            if (!console.confirm(QStringLiteral("Bring them back, keeping each damaged file beside it?"))) {
                console.out(QStringLiteral("Nothing was replaced."));
                return kExitOk;
            }
        }
        bool archiveBack = false;
        for (const DamagedStore& store : restorable) {
            const Result<RestoredStore> restored =
                restoreStore(session.library(), backups, store, QDateTime::currentDateTimeUtc());
            if (!restored) {
                console.error(restored.error());
                continue;
            }
            // Only a successful restore of the library archive calls for the second round.
            archiveBack = archiveBack || store.store.kind == StoreKind::Library;
            QString line = QStringLiteral("Brought back %1 from the backup of %2")
                               .arg(restored->path, backupTime(*store.backup));
            // keptAs is empty when no damaged file was kept beside the restored one.
            line += restored->keptAs.isEmpty()
                        ? QStringLiteral(".")
                        : QStringLiteral("; the damaged file is kept as %1.").arg(restored->keptAs);
            console.out(line);
        }
        if (!archiveBack) {
            break;
        }
    }
    return kExitOk;
}

} // namespace zk::cli
