/*
 * Checks the stores at start by preparing their backup, since preparing reads every store. When
 * any store fails to read or is missing, it offers, for each damaged store that has a backup, to
 * restore it, and then prepares the backup again. Restoring the library archive can reveal
 * notebooks it lists, so the damage scan may run a second round. The prepared result is later
 * written by writeStartBackup on a thread of its own, which opens its own LibraryArchive from the
 * paths.
 */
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
#include <QFileInfo>

namespace zk {

namespace {

QString localTime(const QDateTime& utc) {
    // Backup times are held in UTC; the question shows them in local time.
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the store is to the user: its file name means nothing to them.
QString storeName(const LanguageText& language, const LibraryArchive& library, const StoreFile& store) {
    switch (store.kind) {
    case StoreKind::Library:
        return messageText(&language, "BackupWhatLibrary", QStringLiteral("笔记库文件"));
    case StoreKind::Notebook: {
        // Notebook files are named by notebook id. The caption comes from the archive entry whose
        // id equals the file's base name; if the list does not read or no id matches, the base
        // name itself is shown.
        QString caption = QFileInfo(store.path).completeBaseName();
        if (const Result<QList<NotebookEntry>> notebooks = library.notebooks(); notebooks) {
            for (const NotebookEntry& notebook : notebooks.value()) {
                if (notebook.id == caption) {
                    caption = notebook.caption;
                    break;
                }
            }
        }
        return messageText(&language, "BackupWhatNotebook", QStringLiteral("笔记本“%1”")).arg(caption);
    }
    case StoreKind::Diary:
        return messageText(&language, "BackupWhatDiary", QStringLiteral("日记"));
    case StoreKind::Bookmarks:
        return messageText(&language, "BackupWhatBookmarks", QStringLiteral("书签"));
    }
    // Reached only for a kind outside the four cases, which then shows the file's native path.
    return QDir::toNativeSeparators(store.path);
}

void offerStoreRestores(const LibraryArchive& library, const StoreBackups& backups, Dialogs& dialogs,
                        const LanguageText& language) {
    // The archive comes first: the notebooks it lists are known only once it reads.
    for (int round = 0; round < 2; ++round) {
        bool archiveBack = false;
        // The scan is repeated each round, so a second round sees the notebooks listed by a
        // restored archive.
        for (const DamagedStore& damaged : findDamagedStores(backups, library)) {
            // Every damaged store is logged, including those with no backup and those the user
            // keeps.
            qWarning("%s", qPrintable(damaged.problem.text()));
            if (!damaged.backup)
                continue;
            const QString name = storeName(language, library, damaged.store);
            const QString question =
                messageText(&language, "BackupRestoreAsk",
                            QStringLiteral(
                                "%1已损坏，无法读取。要用 %2 的备份恢复它吗？此后对它的更改不在那份备份中；"
                                "损坏的文件会保留在旁边。"))
                    .arg(name, localTime(damaged.backup->taken)) +
                QStringLiteral("\n\n") + QDir::toNativeSeparators(damaged.store.path);
            // Declining leaves the damaged store untouched; the start reports it later as before.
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
            // The user is told only when the damaged file was kept under another name.
            if (!restored->keptAs.isEmpty())
                dialogs.showInfo(messageText(&language, "BackupRestored",
                                             QStringLiteral("%1已用备份恢复。损坏的文件保留为："))
                                     .arg(name) +
                                 QLatin1Char('\n') + QDir::toNativeSeparators(restored->keptAs));
        }
        if (!archiveBack)
            return;
    }
}

} // namespace

std::unique_ptr<PreparedBackup> checkStoresAtStart(const AppPaths& paths, Dialogs& dialogs,
                                                   const LanguageText& language) {
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const StoreBackups backups(library);
    QList<Error> leftOut;
    // leftOut collects the stores that did not read, while prepare itself fails only when no
    // backup can be prepared at all.
    Result<PreparedBackup> prepared = backups.prepare(&leftOut);
    // Reading the stores for the backup is the check: only a store that failed it costs a look at the
    // backups.
    if (prepared && (!leftOut.isEmpty() || !prepared->missing.isEmpty())) {
        offerStoreRestores(library, backups, dialogs, language);
        // Cleared so that the log below lists only what the second prepare left out.
        leftOut.clear();
        prepared = backups.prepare(&leftOut);
    }
    for (const Error& left : leftOut)
        qWarning("Left out of the backup, as it does not read: %s", qPrintable(left.text()));
    if (!prepared) {
        qWarning("The backup of the stores was not taken: %s", qPrintable(prepared.error().text()));
        // A null result tells writeStartBackup to write nothing.
        return nullptr;
    }
    return std::make_unique<PreparedBackup>(std::move(prepared).value());
}

std::future<void> writeStartBackup(const AppPaths& paths, std::unique_ptr<PreparedBackup> prepared) {
    if (!prepared)
        return {};
    return std::async(
        std::launch::async,
        [library = LibraryArchive::forProgram(paths), prepared = std::move(prepared)]() -> void {
            const Result<StoreBackup> written = StoreBackups(library).write(*prepared);
            if (!written)
                qWarning("The backup of the stores was not written: %s", qPrintable(written.error().text()));
        });
}

} // namespace zk
