#include "ZelkorRunner.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

QString onlyBackupFolder(const ZelkorHome& home) {
    const QDir area(home.dataDir() + QStringLiteral("ZelkorBackup"));
    const QStringList folders = area.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders.size(), 1);
    return folders.isEmpty() ? QString() : area.filePath(folders.first()) + QLatin1Char('/');
}

void flipBytes(const QString& path, qint64 from, qint64 count) {
    QByteArray bytes = test::readBytes(path);
    for (qint64 i = from; i < from + count && i < bytes.size(); ++i) {
        bytes[i] = char(bytes.at(i) ^ 0xff);
    }
    ASSERT_TRUE(test::writeBytes(path, bytes));
}

QString notebookPath(const ZelkorHome& home) {
    const QString line = home.value({QStringLiteral("notebooks")});
    return home.dataDir() + line.section(QLatin1Char('\t'), 0, 0) + QStringLiteral(".SKK");
}

} // namespace

// A store damaged on purpose comes back from the backup the day's first change took: not without --yes when
// no one is at a terminal, then with the damaged file kept beside, and the library checks clean again.
TEST(CliRepair, DamagedStoresComeBackFromTheirBackup) {
    const struct {
        const char* name;
        std::function<QString(const ZelkorHome&)> damage; // returns the damaged file
    } cases[] = {
        {"bytes flipped in the library archive",
         [](const ZelkorHome& home) -> QString {
             flipBytes(home.libraryPath(), 60, 40);
             return home.libraryPath();
         }},
        {"a notebook file cut short",
         [](const ZelkorHome& home) -> QString {
             const QString notebook = notebookPath(home);
             test::writeBytes(notebook, test::readBytes(notebook).left(30));
             return notebook;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZelkorHome home;
        home.value({QStringLiteral("init")});
        const QString id = home.value({QStringLiteral("add"), QStringLiteral("kept")});
        // The day's backup was taken by the add, before the note joined the tree.
        const QString backup = onlyBackupFolder(home);
        ASSERT_FALSE(backup.isEmpty());
        const QString damaged = c.damage(home);
        const QByteArray damagedBytes = test::readBytes(damaged);
        EXPECT_EQ(home.run({QStringLiteral("check")}).code, 1);

        const ToolRun refused = home.run({QStringLiteral("check"), QStringLiteral("--repair")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--yes"))) << refused.err.toStdString();
        EXPECT_EQ(test::readBytes(damaged), damagedBytes);

        const ToolRun repaired =
            home.run({QStringLiteral("check"), QStringLiteral("--repair"), QStringLiteral("--yes")});
        EXPECT_EQ(repaired.code, 0) << repaired.err.toStdString();
        EXPECT_TRUE(repaired.out.contains(QStringLiteral("Brought back ") + damaged))
            << repaired.out.toStdString();
        EXPECT_EQ(test::readBytes(damaged), test::readBytes(backup + QFileInfo(damaged).fileName()));
        const QStringList kept =
            QDir(home.dataDir()).entryList({QFileInfo(damaged).fileName() + QStringLiteral(".damaged-*")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(test::readBytes(home.dataDir() + kept.first()), damagedBytes);
        const ToolRun checked = home.run({QStringLiteral("check")});
        EXPECT_EQ(checked.code, 0) << checked.err.toStdString();
        EXPECT_EQ(home.run({QStringLiteral("notebooks")}).code, 0);
        EXPECT_EQ(home.run({QStringLiteral("add"), QStringLiteral("after")}).code, 0);
    }
}

// A backup whose copy changed on disk is named by the check and passed over by the repair, which finds none
// other here and leaves the damaged store as it is, saying so.
TEST(CliRepair, DamagedBackupIsReportedAndPassedOver) {
    ZelkorHome home;
    home.value({QStringLiteral("init")});
    home.value({QStringLiteral("add"), QStringLiteral("note")});
    const QString backup = onlyBackupFolder(home);
    const QString copy = backup + QFileInfo(home.libraryPath()).fileName();
    flipBytes(copy, 100, 1);
    const ToolRun checked = home.run({QStringLiteral("check")});
    EXPECT_EQ(checked.code, 1);
    EXPECT_TRUE(checked.err.contains(copy)) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("; 1 problems"))) << checked.out.toStdString();

    flipBytes(home.libraryPath(), 60, 40);
    const QByteArray damaged = test::readBytes(home.libraryPath());
    const ToolRun repaired =
        home.run({QStringLiteral("check"), QStringLiteral("--repair"), QStringLiteral("--yes")});
    EXPECT_NE(repaired.code, 0);
    EXPECT_TRUE(repaired.err.contains(QStringLiteral("No backup holds a good copy")))
        << repaired.err.toStdString();
    EXPECT_EQ(test::readBytes(home.libraryPath()), damaged);
}
