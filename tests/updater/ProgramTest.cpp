/*
 * Runs the built updater program as a separate process, from a program folder of its own, and
 * checks how it ends. SetUp copies the updater into the folder, then passes it a private runtime
 * directory and the offscreen Qt platform through the environment. start gives the six arguments
 * the updater takes; only the version address changes between tests. One test points it at a port
 * nothing answers on. The other keeps a first copy waiting on a silent server, to show that a
 * second copy ends at once.
 */
#include "UpdaterFixture.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace zk {
namespace {

// The real updater program, copied into a program folder of its own.
class UpdaterProgramTest : public ::testing::Test {
protected:
    test::ProgramFolder dir;
    QString updater = dir.filePath(QStringLiteral("Language/TesmarSoftUp.cmd"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        // Makes sure the one QCoreApplication of the test program exists before any process or
        // folder helper is used.
        test::updaterApp();
        ASSERT_TRUE(dir.copyFromBuild(QStringLiteral("Language/TesmarSoftUp.cmd")));
        const QString runtime = dir.runtimeDir();
        QDir().mkpath(runtime);
        // XDG_RUNTIME_DIR is expected to be reachable by its owner only, so the folder gets owner
        // read, write and execute and nothing more.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void start(QProcess& process, const QString& versionAddress) {
        process.setProcessEnvironment(environment);
        process.start(updater, {QStringLiteral("ZelkorNoteBook_EN.SEK"), versionAddress,
                                dir.filePath(QStringLiteral("ZelkorNoteBook")), QStringLiteral("V0.22"),
                                QStringLiteral("TZelkorNoteM"), QStringLiteral("ZelkorNoteBook V0.22")});
    }
};

TEST_F(UpdaterProgramTest, EndsSilentlyWhenTheServerCannotBeReached) {
    QProcess process;
    // Port 1 on the loopback address normally refuses the connection at once. The updater must
    // still exit with code 0 and create the Upgrade folder, but write no UPVer.ini.
    start(process, QStringLiteral("http://127.0.0.1:1/Up/ZR/JH/UPVer.Htm"));
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Language/Upgrade"))).exists());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Language/Upgrade/UPVer.ini"))));
}

TEST_F(UpdaterProgramTest, ASecondCopyEndsAtOnceWhileTheFirstRuns) {
    // A server that takes the connection and never answers keeps the first copy waiting for the version file.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/Up/ZR/JH/UPVer.Htm").arg(silent.serverPort());
    QProcess first;
    start(first, address);
    ASSERT_TRUE(first.waitForStarted());
    // The first copy must still be running after 2 s, which shows it is held by the silent server
    // before the second copy starts.
    ASSERT_FALSE(first.waitForFinished(2000));

    QProcess second;
    start(second, address);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    // The second copy ending must not have disturbed the first, which is then killed by hand.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
} // namespace zk
