/*
 * Tests InstanceLock against a FakePlatform whose runtime folder is a temporary directory of each
 * test. It checks that only one holder of a name at a time succeeds, that every name maps to its
 * own file inside that folder, and that a lock file left by a killed process does not block the
 * next taker. In the last test a Probe child holds the lock named "ZelkorNoteBook2012A" once it
 * has printed "first".
 */
#include "platform/InstanceLock.h"

#include "Probe.h"
#include "TestApp.h"
#include "platform/FakePlatform.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zk {
namespace {

class InstanceLockTest : public testing::Test {
protected:
    QTemporaryDir runtime;
    // Initialised after `runtime` because it is declared after it, so the folder already exists
    // when its path is handed to the platform.
    FakePlatform platform = test::privatePlatform(runtime.path());
};

TEST_F(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    auto first = std::make_unique<InstanceLock>(QStringLiteral("ZelkorNoteBook2012A"), platform);
    ASSERT_TRUE(first->tryLock());
    // Taking the lock again while already holding it still succeeds.
    EXPECT_TRUE(first->tryLock());
    EXPECT_TRUE(first->isLocked());

    InstanceLock second(QStringLiteral("ZelkorNoteBook2012A"), platform);
    EXPECT_FALSE(second.tryLock());
    InstanceLock other(QStringLiteral("[TesmarSoftUp32]"), platform);
    EXPECT_TRUE(other.tryLock());

    // Destroying the first holder is what lets go of the lock, so the refused second holder can
    // now take it.
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST_F(InstanceLockTest, EveryNameStaysInsideTheRuntimeFolder) {
    QStringList paths;
    // Separators, parent references, a tilde and an encoded slash must each stay in the runtime
    // folder and map to its own file, so six distinct paths remain after removing duplicates.
    for (const QString& name :
         {QStringLiteral("[ZelkorSpeechLDW]"), QStringLiteral("../escape"), QStringLiteral("a/b"),
          QStringLiteral(".."), QStringLiteral("~"), QStringLiteral("a%2Fb")}) {
        InstanceLock lock(name, platform);
        EXPECT_EQ(QFileInfo(lock.filePath()).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath())
            << name.toStdString();
        ASSERT_TRUE(lock.tryLock()) << name.toStdString();
        paths << lock.filePath();
    }
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 6);
}

TEST_F(InstanceLockTest, TheLockOfAKilledProcessDoesNotBlockTheNextStart) {
    QTemporaryDir work;
    test::Probe holder(runtime.path(), work.path());
    ASSERT_TRUE(holder.start());
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("first")));

    InstanceLock lock(QStringLiteral("ZelkorNoteBook2012A"), platform);
    EXPECT_FALSE(lock.tryLock());

    holder.process().kill(); // SIGKILL: the holder gets no chance to remove its lock file
    ASSERT_TRUE(holder.waitForEnd());
    // The file outlives the kill, so a lock must not count as held just because its file exists.
    EXPECT_TRUE(QFile::exists(lock.filePath()));
    EXPECT_TRUE(lock.tryLock());
}

} // namespace
} // namespace zk
