#include "platform/LibraryLock.h"

#include "Probe.h"
#include "TestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace zk {
namespace {

class LibraryLockTest : public testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        ASSERT_TRUE(QDir().mkpath(library));
        ASSERT_TRUE(QDir().mkpath(otherLibrary));
    }

    QTemporaryDir folder;
    QString library = folder.filePath(QStringLiteral("one/ZelkorDate"));
    QString otherLibrary = folder.filePath(QStringLiteral("two/ZelkorDate"));
};

TEST_F(LibraryLockTest, ALastingHolderRefusesASecondWriterAtOnceAndSaysWhoItIs) {
    LibraryLock first(library);
    ASSERT_EQ(first.acquire(LibraryLock::Hold::Lasting).value(), true);
    EXPECT_TRUE(QFile::exists(first.filePath()));

    LibraryLock second(library);
    QElapsedTimer waited;
    waited.start();
    ASSERT_EQ(second.acquire(LibraryLock::Hold::Brief, 10000).value(), false);
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_EQ(second.holder().pid, QCoreApplication::applicationPid());
    EXPECT_EQ(second.holder().program, QCoreApplication::applicationName());
    EXPECT_FALSE(second.holder().brief);
    EXPECT_TRUE(second.holder().describe().contains(QString::number(QCoreApplication::applicationPid())));
    const std::optional<LockHolder> seen = LibraryLock::currentHolder(library);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->pid, QCoreApplication::applicationPid());

    LibraryLock unrelated(otherLibrary);
    EXPECT_EQ(unrelated.acquire(LibraryLock::Hold::Lasting).value(), true);

    first.release();
    EXPECT_FALSE(QFile::exists(first.filePath()));
    EXPECT_FALSE(LibraryLock::currentHolder(library));
    EXPECT_EQ(second.acquire(LibraryLock::Hold::Brief).value(), true);
}

// A library merged in by a sync takes the place of the data folder it was locked in; letting go of the
// lock on the folder that was there must leave the lock of the one there now alone.
TEST_F(LibraryLockTest, LettingGoAfterTheFolderWasExchangedLeavesTheNewHoldersLock) {
    LibraryLock before(library);
    ASSERT_EQ(before.acquire(LibraryLock::Hold::Lasting).value(), true);
    LibraryLock joined(otherLibrary);
    ASSERT_EQ(joined.acquire(LibraryLock::Hold::Lasting).value(), true);
    const QString aside = folder.filePath(QStringLiteral("one/aside"));
    ASSERT_TRUE(QDir().rename(library, aside));
    ASSERT_TRUE(QDir().rename(otherLibrary, library));

    before.release();
    EXPECT_TRUE(QFile::exists(QDir(library).filePath(LibraryLock::fileName())));
    LibraryLock third(library);
    EXPECT_EQ(third.acquire(LibraryLock::Hold::Brief).value(), false);
    EXPECT_TRUE(QFile::exists(QDir(aside).filePath(LibraryLock::fileName())));
}

// A lock taken for a command and kept by the note program (a library a sync merged in) refuses at once.
TEST_F(LibraryLockTest, ABriefLockKeptForLongSaysSo) {
    LibraryLock kept(library);
    ASSERT_EQ(kept.acquire(LibraryLock::Hold::Brief).value(), true);
    kept.describeHold(LibraryLock::Hold::Lasting);

    LibraryLock second(library);
    QElapsedTimer waited;
    waited.start();
    ASSERT_EQ(second.acquire(LibraryLock::Hold::Brief, 10000).value(), false);
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_FALSE(second.holder().brief);
}

TEST_F(LibraryLockTest, ABriefHolderIsWaitedForWithinThePatience) {
    LibraryLock command(library);
    ASSERT_EQ(command.acquire(LibraryLock::Hold::Brief).value(), true);

    LibraryLock impatient(library);
    ASSERT_EQ(impatient.acquire(LibraryLock::Hold::Lasting, 0).value(), false);
    EXPECT_TRUE(impatient.holder().brief);

    std::thread finisher([&command] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        command.release();
    });
    LibraryLock patient(library);
    const Result<bool> taken = patient.acquire(LibraryLock::Hold::Lasting, 10000);
    finisher.join();
    EXPECT_EQ(taken.value(), true);
}

TEST_F(LibraryLockTest, AMissingDataFolderIsNamedAndNotMade) {
    const QString missing = folder.filePath(QStringLiteral("typo/ZelkorDate"));
    LibraryLock lock(missing);
    const Result<bool> taken = lock.acquire(LibraryLock::Hold::Brief);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().path, missing);
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("typo"))).exists());
}

// The kernel lets go when the holder dies, and a program the holder started does not keep the library locked:
// the note program starts editors and the updater, which may outlive it.
TEST_F(LibraryLockTest, AKilledHolderLetsGoEvenWhenAProgramItStartedLivesOn) {
    test::Probe holder(folder.path(), folder.path(), QStringLiteral(ZK_LOCK_PROBE));
    ASSERT_TRUE(holder.start({library, QStringLiteral("--child")}));
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("locked")));
    const QString childLine = holder.lines().filter(QStringLiteral("child:")).value(0);
    const pid_t child = static_cast<pid_t>(childLine.section(QLatin1Char(':'), 1).toLongLong());
    ASSERT_GT(child, 0);

    LibraryLock lock(library);
    ASSERT_EQ(lock.acquire(LibraryLock::Hold::Brief).value(), false);
    EXPECT_EQ(lock.holder().pid, holder.process().processId());
    EXPECT_EQ(lock.holder().program, QStringLiteral("library_lock_probe"));

    holder.process().kill();
    ASSERT_TRUE(holder.waitForEnd());
    EXPECT_TRUE(QFile::exists(lock.filePath())); // left behind by the kill, and taken over
    const Result<bool> taken = lock.acquire(LibraryLock::Hold::Brief);
    ::kill(child, SIGKILL);
    EXPECT_EQ(taken.value(), true);
}

} // namespace
} // namespace zk
