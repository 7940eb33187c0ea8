#include "app/StoreRestoreOffer.h"

#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "store/LibraryArchive.h"
#include "store/StoreBackups.h"
#include "store/StoreRepair.h"

#include <QDateTime>
#include <QDir>

namespace zk {

namespace {

QString localTime(const QDateTime& utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void offerStoreRestores(const AppPaths& paths, Dialogs& dialogs, const LanguageText& language) {
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const StoreBackups backups(library);
    // The archive comes first: the notebooks it lists are known only once it reads.
    for (int round = 0; round < 2; ++round) {
        bool archiveBack = false;
        for (const DamagedStore& damaged : findDamagedStores(backups, library)) {
            qWarning("%s", qPrintable(damaged.problem.text()));
            if (!damaged.backup)
                continue;
            const QString question =
                messageText(&language, "BackupRestoreAsk",
                            QStringLiteral(
                                "%1 已损坏，无法读取。要用 %2 的备份恢复它吗？此后对它的更改不在那份备份中；"
                                "损坏的文件会保留在旁边。"))
                    .arg(QDir::toNativeSeparators(damaged.store.path), localTime(damaged.backup->taken));
            if (!dialogs.askYesNo(question))
                continue;
            const Result<RestoredStore> restored =
                restoreStore(library, backups, damaged, QDateTime::currentDateTimeUtc());
            if (!restored) {
                dialogs.showInfo(failureText(&language, "BackupRestoreErr",
                                             QStringLiteral("没有用备份恢复。"), restored.error()));
                continue;
            }
            archiveBack = archiveBack || damaged.store.kind == StoreKind::Library;
            if (!restored->keptAs.isEmpty())
                dialogs.showInfo(messageText(&language, "BackupRestored",
                                             QStringLiteral("已用备份恢复。损坏的文件保留为：")) +
                                 QLatin1Char('\n') + QDir::toNativeSeparators(restored->keptAs));
        }
        if (!archiveBack)
            return;
    }
}

void takeStartBackup(const AppPaths& paths) {
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    QList<Error> leftOut;
    const Result<StoreBackup> taken = StoreBackups(library).take(&leftOut);
    if (!taken)
        qWarning("The backup of the stores was not taken: %s", qPrintable(taken.error().text()));
    for (const Error& left : leftOut)
        qWarning("Left out of the backup, as it does not read: %s", qPrintable(left.text()));
}

} // namespace zk
