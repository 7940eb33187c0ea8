/*
 * Runs copies of the single-instance probe that share one runtime folder; the fixture starts the
 * first copy and waits until it reports "first". Later copies either hand an existing file's
 * absolute path to the first and report "forwarded", or report "ended" and send nothing. A "close"
 * text sent through CopyDataChannel ends the first, and after the first is killed the next start
 * takes over. The receiver name "TZelkorNoteM" also yields the program file the running copy runs
 * from.
 */
#include "Probe.h"
#include "TestApp.h"
#include "platform/CopyDataChannel.h"
#include "platform/FakePlatform.h"
#include "platform/LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty file with a non-ASCII name and a space, made in the probes' working folder so
        // that a relative argument finds it.
        QFile file(work.filePath(QStringLiteral("读我 note.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(first.waitForLine(QStringLiteral("first")));
    }

    // Both folders are declared before the platform and the first probe, which are initialised
    // with their paths.
    QTemporaryDir runtime;
    QTemporaryDir work;
    FakePlatform platform = test::privatePlatform(runtime.path());
    test::Probe first{runtime.path(), work.path()};
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheFirstAndEnds) {
    test::Probe second(runtime.path(), work.path());
    ASSERT_TRUE(second.start({QStringLiteral("读我 note.txt")}));
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(second.lines(), QStringList{QStringLiteral("forwarded")});
    EXPECT_EQ(second.process().exitCode(), 0);
    // The first copy receives the path made absolute against the second copy's working folder.
    EXPECT_TRUE(first.waitForLine(QStringLiteral("received:") +
                                  QDir(work.path()).absoluteFilePath(QStringLiteral("读我 note.txt"))));
}

TEST_F(SingleInstanceTest, ASecondStartWithoutAFileEndsAtOnceAndSendsNothing) {
    // No argument, a missing file, a number, the word "close" and a folder are all not files to
    // open, so each second copy only ends.
    for (const QStringList& arguments :
         {QStringList(), QStringList{QStringLiteral("missing.txt")}, QStringList{QStringLiteral("1")},
          QStringList{QStringLiteral("close")}, QStringList{work.path()}}) {
        test::Probe second(runtime.path(), work.path());
        ASSERT_TRUE(second.start(arguments));
        ASSERT_TRUE(second.waitForEnd());
        EXPECT_EQ(second.lines(), QStringList{QStringLiteral("ended")}) << arguments.join(u' ').toStdString();
    }
    // The first copy printed nothing after "first", so nothing reached it.
    EXPECT_EQ(first.lines(), QStringList{QStringLiteral("first")});
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, CloseInAnyLetterCaseEndsTheFirst) {
    // The text is sent straight to the receiver name in capitals; the probe compares it without
    // regard to case, quits and exits with 0.
    EXPECT_TRUE(CopyDataChannel::sendCopyData(QStringLiteral("TZelkorNoteM"), QStringLiteral("CLOSE"), 5000,
                                              platform));
    ASSERT_TRUE(first.waitForEnd());
    EXPECT_EQ(first.lines(), (QStringList{QStringLiteral("first"), QStringLiteral("received:CLOSE")}));
    EXPECT_EQ(first.process().exitCode(), 0);
}

TEST_F(SingleInstanceTest, AfterTheFirstWasKilledTheNextStartTakesOver) {
    // The killed copy gets no chance to clean up; the next start must still become the first.
    first.process().kill();
    ASSERT_TRUE(first.waitForEnd());
    test::Probe next(runtime.path(), work.path());
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(next.waitForLine(QStringLiteral("first")));

    test::Probe third(runtime.path(), work.path());
    ASSERT_TRUE(third.start({QStringLiteral("读我 note.txt")}));
    ASSERT_TRUE(third.waitForEnd());
    EXPECT_EQ(third.lines(), QStringList{QStringLiteral("forwarded")});
    EXPECT_TRUE(next.waitForLine(QStringLiteral("received:") +
                                 QDir(work.path()).absoluteFilePath(QStringLiteral("读我 note.txt"))));
}

TEST_F(SingleInstanceTest, TheRunningCopyTellsWhichProgramFileItRunsFrom) {
    // LinuxPlatform takes its runtime folder from the environment, so this is set for as long as
    // `system` is used.
    test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
    LinuxPlatform system;
    EXPECT_EQ(CopyDataChannel::receiverProgram(QStringLiteral("TZelkorNoteM"), system),
              QFileInfo(QStringLiteral(ZK_PROBE)).canonicalFilePath());
    // A receiver name that no running copy uses gives an empty path.
    EXPECT_EQ(CopyDataChannel::receiverProgram(QStringLiteral("TNobody"), system), QString());
}

} // namespace
} // namespace zk
