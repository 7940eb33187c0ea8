/*
 * Measures how much the start's backup adds to the start-up store work of a bench library. Each of
 * kRuns rounds times the store work alone, then the backup's reading pass followed by the same
 * store work, and then the writing of the prepared backup aside. The row reports the three medians
 * and the size of the last run's copies, and the backup folder is removed at the end.
 */
#include "BackupRows.h"

#include "BenchLibrary.h"
#include "common/AppPaths.h"
#include "store/LibraryArchive.h"
#include "store/Notebook.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace zk::bench {

namespace {

constexpr int kRuns = 7;

// Takes a copy, so sorting leaves the caller's data alone. With 7 runs it picks index 3; with an
// even count it would take the upper middle value, and an empty vector throws from at().
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

Result<Row> backupStartRow(const QString& home, int notes) {
    const AppPaths paths(home);
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const StoreBackups backups(library);
    const Result<QString> notebookId = firstNotebookId(home);
    if (!notebookId) {
        return notebookId.error();
    }
    // The store work lists the notebooks and opens the first notebook's store.
    const auto storeWork = [&]() -> Status {
        if (Status listed = library.notebooks().status(); !listed) {
            return listed;
        }
        Notebook notebook;
        return notebook.open(paths.storeFile(notebookId.value()), notebookId.value());
    };
    std::vector<double> plain;
    std::vector<double> backedUp;
    std::vector<double> written;
    qint64 copied = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (Status done = storeWork(); !done) {
            return done.error();
        }
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        // Reading the stores for the backup is the start's check for damage.
        QList<Error> leftOut;
        const Result<PreparedBackup> prepared = backups.prepare(&leftOut);
        if (!prepared) {
            return prepared.error();
        }
        // A store left out or missing ends the row with a failure rather than timing a backup of
        // part of the library.
        if (!leftOut.isEmpty() || !prepared->missing.isEmpty()) {
            return Result<Row>::fail(QStringLiteral("A store of the bench library does not read."), home);
        }
        if (Status done = storeWork(); !done) {
            return done.error();
        }
        // The backed-up time covers the prepare and the second store work together, so it sets
        // against the plain time of the store work alone.
        backedUp.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Written aside by the note program, while its window comes up.
        timer.restart();
        const Result<StoreBackup> taken = backups.write(prepared.value());
        if (!taken) {
            return taken.error();
        }
        written.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Reset on every run, so only the last run's copy sizes are reported.
        copied = 0;
        for (const BackupCopy& copy : taken->copies) {
            copied += copy.size;
        }
    }
    // Removes the backups the runs wrote under the data folder, leaving the bench library as it
    // was.
    QDir(StoreBackups::folder(paths.dataDir())).removeRecursively();
    // The size is reported in whole KB by integer division: 2 560 000 bytes give 2500 KB.
    return Row{
        QStringLiteral("start-up store work of a library of %1 notes, with the start's backup (median of %2)")
            .arg(notes)
            .arg(kRuns),
        QStringLiteral("the same without the backup"),
        median(backedUp),
        median(plain),
        QStringLiteral("≤ 2×"),
        QStringLiteral("%1 KB copied; written and flushed aside in %2 ms")
            .arg(copied / 1024)
            .arg(median(written), 0, 'f', 1)};
}

} // namespace zk::bench
