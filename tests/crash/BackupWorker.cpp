// Takes backups of a library's stores and brings damaged stores back, in a loop until it is killed:
// crash_backup_worker HOME. Each round, under the library's lock like every writer, it takes a backup, then
// damages one store the way a failing disk would (the notebook file cut short, or bytes of the library
// archive flipped; the damage is written whole, so only the backup and the repair are cut by a kill) and
// brings it back from the newest good backup. After each round it prints "round N" and flushes.
#include "common/AppPaths.h"
#include "platform/DurableFile.h"
#include "platform/LibraryLock.h"
#include "store/LibraryArchive.h"
#include "store/StoreBackups.h"
#include "store/StoreRepair.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kPatienceMs = 60000;

QByteArray damagedBytesOf(const QString& path, bool cut) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    if (cut) {
        return bytes.left(bytes.size() / 2);
    }
    for (qsizetype i = 60; i < 100 && i < bytes.size(); ++i) {
        bytes[i] = char(bytes.at(i) ^ 0xff);
    }
    return bytes;
}

int fail(const zk::Error& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: crash_backup_worker HOME\n", stderr);
        return 2;
    }
    const zk::AppPaths paths(args.at(1));
    const zk::LibraryArchive library = zk::LibraryArchive::forProgram(paths);
    const zk::StoreBackups backups(library);
    zk::LibraryLock lock(paths.dataDir());
    for (int round = 0;; ++round) {
        const zk::Result<bool> taken = lock.acquire(zk::LibraryLock::Hold::Brief, kPatienceMs);
        if (!taken || !taken.value()) {
            return fail(taken ? zk::Error{QStringLiteral("The library stayed busy."), paths.dataDir()}
                              : taken.error());
        }
        if (const zk::Result<zk::StoreBackup> backup = backups.take(); !backup) {
            return fail(backup.error());
        }
        const bool cutNotebook = round % 2 == 0;
        const QList<zk::StoreFile> stores = backups.storeFiles();
        for (const zk::StoreFile& store : stores) {
            if ((store.kind == zk::StoreKind::Notebook) == cutNotebook &&
                (store.kind == zk::StoreKind::Library) != cutNotebook) {
                if (zk::Status damaged =
                        zk::DurableFile::write(store.path, damagedBytesOf(store.path, cutNotebook));
                    !damaged) {
                    return fail(damaged.error());
                }
                break;
            }
        }
        for (const zk::DamagedStore& damaged : zk::findDamagedStores(backups, library)) {
            const zk::Result<zk::RestoredStore> restored =
                zk::restoreStore(library, backups, damaged, QDateTime::currentDateTimeUtc());
            if (!restored) {
                return fail(restored.error());
            }
        }
        lock.release();
        std::printf("round %d\n", round);
        std::fflush(stdout);
    }
}
