/*
 * Tests LinuxPlatform::killProcessByName with copies of `sleep` renamed to a name unique to this
 * run, so that they are the only processes that can match. It checks that a call ends one match
 * regardless of letter case, and that it ends nothing and returns false when nothing matches.
 */
#include "TestApp.h"
#include "platform/LinuxPlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class KillProcessByNameTest : public testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleep.isEmpty());
        // Named after this test run: the scan sees every process of the user, and nothing else may match.
        name = QStringLiteral("ZkCapvane%1.cmd").arg(QCoreApplication::applicationPid());
        program = dir.filePath(name);
        // The copy makes the running process carry `name` rather than "sleep".
        ASSERT_TRUE(QFile::copy(sleep, program));
        // Owner-only permissions, with the execute bit needed to start the copy.
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void start(QProcess& process) {
        process.start(program, {QStringLiteral("60")});
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    QTemporaryDir dir;
    QString name;
    QString program;
    LinuxPlatform platform;
};

TEST_F(KillProcessByNameTest, EndsOnlyTheFirstMatchWhateverTheLetterCase) {
    QProcess a;
    QProcess b;
    start(a);
    start(b);
    // The test expects the match with the lower process id to be ended first.
    QProcess& first = a.processId() < b.processId() ? a : b;
    QProcess& second = &first == &a ? b : a;

    ASSERT_TRUE(platform.killProcessByName(name.toLower()));
    ASSERT_TRUE(first.waitForFinished(5000));
    // Ending by signal shows up as a crash exit.
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second.state(), QProcess::Running);

    ASSERT_TRUE(platform.killProcessByName(name.toUpper()));
    ASSERT_TRUE(second.waitForFinished(5000));
    // With both copies gone, no process matches and the call reports failure.
    EXPECT_FALSE(platform.killProcessByName(name));
}

TEST_F(KillProcessByNameTest, WithoutAMatchNothingEnds) {
    QProcess process;
    start(process);
    EXPECT_FALSE(platform.killProcessByName(name + QStringLiteral("x")));
    // An empty name matches no process.
    EXPECT_FALSE(platform.killProcessByName(QString()));
    EXPECT_EQ(process.state(), QProcess::Running);
    // Ends the copy that the platform was expected to leave running.
    process.kill();
    process.waitForFinished(5000);
}

} // namespace
} // namespace zk
