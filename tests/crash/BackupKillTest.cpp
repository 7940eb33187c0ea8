#include "../cli/ZelkorRunner.h"
#include "common/AppPaths.h"
#include "store/LibraryArchive.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace zk;
using test::killGroup;
using test::startInGroup;
using test::ToolRun;
using test::ZelkorHome;

namespace {

constexpr int kKills = 25;

QString BackupWorkerProgram() {
    return QStringLiteral(ZK_CRASH_BACKUP_WORKER);
}

} // namespace

// A writer takes backups and repairs stores that a failing disk damaged, and is killed at random moments.
// After every kill, what the kill left is brought back by `check --repair`, the library then checks clean
// (every backup it lists read whole, copy by copy), every backup folder is whole or absent (only ".partial"
// and ".gone" folders are cut short, and they are no backups), and the note is still in its tree.
TEST(CrashSafety, KillsWhileBackingUpAndRepairingLeaveWholeBackups) {
    ZelkorHome home;
    home.value({QStringLiteral("init")});
    const QString id = home.value({QStringLiteral("add"), QStringLiteral("kept note 保留")});
    const AppPaths paths(home.dir());
    std::mt19937 random(20261214);
    int rounds = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess worker;
        startInGroup(worker, BackupWorkerProgram(), {home.dir()}, home.environment());
        QThread::msleep(20 + random() % 800);
        killGroup(worker);
        rounds += int(worker.readAllStandardOutput().count("round "));

        const ToolRun repaired =
            home.run({QStringLiteral("check"), QStringLiteral("--repair"), QStringLiteral("--yes")});
        ASSERT_EQ(repaired.code, 0) << "kill " << kill << ": " << repaired.err.toStdString();
        const ToolRun checked = home.run({QStringLiteral("check")});
        ASSERT_EQ(checked.code, 0) << "kill " << kill << ": " << checked.err.toStdString();
        ASSERT_TRUE(home.run({QStringLiteral("tree")}).out.contains(id)) << "kill " << kill;

        const LibraryArchive library = LibraryArchive::forProgram(paths);
        const StoreBackups backups(library);
        QList<Error> problems;
        const QList<StoreBackup> listed = backups.list(&problems);
        ASSERT_TRUE(problems.isEmpty()) << "kill " << kill << ": " << problems.first().text().toStdString();
        const QStringList folders =
            QDir(StoreBackups::folder(paths.dataDir())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const qsizetype cutShort =
            std::count_if(folders.begin(), folders.end(), [](const QString& name) -> bool {
                return name.endsWith(QStringLiteral(".partial")) || name.endsWith(QStringLiteral(".gone"));
            });
        ASSERT_EQ(listed.size() + cutShort, folders.size()) << "kill " << kill;
        ASSERT_FALSE(listed.isEmpty()) << "kill " << kill;
    }
    // The kills came at every stage, not only before the first round.
    EXPECT_GT(rounds, kKills);
}
