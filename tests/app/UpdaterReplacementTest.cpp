/*
 * Tests replaceWaitingUpdater, which moves an updater script waiting in Language/Upgrade over the
 * one in Language. Each test lays out files in a fresh temporary program folder, runs the
 * replacement and checks both the returned Status and what is left at each path. The failing cases
 * check that the old updater survives and that the waiting file or its name is kept.
 */
#include "app/UpdaterReplacement.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class UpdaterReplacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // QFile does not create folders, so Upgrade is made up front for write() to place the
        // waiting file in it.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Language/Upgrade")));
    }

    QString oldUpdater() const { return paths_.languageDir() + QStringLiteral("TesmarSoftUp.cmd"); }
    QString waiting() const { return paths_.languageDir() + QStringLiteral("Upgrade/TesmarSoftUp.cmd"); }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // An unreadable or missing file reads as an empty array, which compares unequal to both "old"
    // and "new".
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    // dir_ is declared first, so it exists before paths_ is built from its path.
    AppPaths paths_{dir_.path()};
};

TEST_F(UpdaterReplacementTest, NothingWaitingLeavesTheUpdaterAlone) {
    write(oldUpdater(), "old");
    EXPECT_TRUE(replaceWaitingUpdater(paths_).ok());
    EXPECT_EQ(read(oldUpdater()), "old");
}

TEST_F(UpdaterReplacementTest, WaitingUpdaterReplacesTheOldOne) {
    write(oldUpdater(), "old");
    write(waiting(), "new");
    EXPECT_TRUE(replaceWaitingUpdater(paths_).ok());
    EXPECT_EQ(read(oldUpdater()), "new");
    EXPECT_FALSE(QFile::exists(waiting()));
}

// With no old updater present, nothing is replaced and the waiting file keeps its content.
TEST_F(UpdaterReplacementTest, WaitingUpdaterWithoutAnOldOneStaysWaiting) {
    write(waiting(), "new");
    EXPECT_TRUE(replaceWaitingUpdater(paths_).ok());
    EXPECT_FALSE(QFile::exists(oldUpdater()));
    EXPECT_EQ(read(waiting()), "new");
}

TEST_F(UpdaterReplacementTest, AFolderInTheWayKeepsTheOldUpdaterAndNamesTheFile) {
    write(oldUpdater(), "old");
    // mkpath makes a folder under the waiting file's own name.
    ASSERT_TRUE(QDir().mkpath(waiting()));
    const Status status = replaceWaitingUpdater(paths_);
    ASSERT_FALSE(status.ok());
    // The error names the waiting path, not the old updater.
    EXPECT_EQ(status.error().path, waiting());
    EXPECT_EQ(read(oldUpdater()), "old");
}

TEST_F(UpdaterReplacementTest, AFailedMoveKeepsTheOldUpdater) {
    write(oldUpdater(), "old");
    write(waiting(), "new");
    // A folder cannot be replaced by a file, so the move fails after the checks have passed.
    ASSERT_TRUE(QFile::remove(oldUpdater()));
    ASSERT_TRUE(QDir().mkpath(oldUpdater() + QStringLiteral("/kept")));
    const Status status = replaceWaitingUpdater(paths_);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(QFile::exists(oldUpdater() + QStringLiteral("/kept")));
    EXPECT_EQ(read(waiting()), "new");
}

} // namespace
} // namespace zk
