#include "ZelkorRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/types.h>
#include <unistd.h>

using namespace zk;
using test::groupAlive;
using test::ToolRun;
using test::ZelkorHome;

// A loop of adds, moves and deletes is killed at random moments; every time, what is left on disk must read
// back whole. Each store is replaced by renaming a finished file over it, so a kill can only leave the old or
// the new file, and at worst a reserved note file that no index lists.
TEST(CliCrash, KilledWritersNeverLeaveADamagedLibrary) {
    ZelkorHome home;
    ASSERT_EQ(home.run({QStringLiteral("init")}).code, 0);
    const QString script = QStringLiteral(R"(
z() { "$ZELKOR" --home "$HOME_DIR" "$@"; }
while :; do
  a=$(z add "loop a") || exit 3
  b=$(z add "loop b" --under "$a") || exit 3
  z mv "$b" --top || exit 3
  z mv "$a" --under "$b" || exit 3
  z rename "$a" "renamed a" || exit 3
  z rm "$b" > /dev/null || exit 3
done
)");
    std::mt19937 random(4242);
    for (int round = 0; round < 8; ++round) {
        QProcess loop;
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("ZELKOR"), ZelkorHome::program());
        env.insert(QStringLiteral("HOME_DIR"), home.dir());
        loop.setProcessEnvironment(env);
        // A group of its own, so the kill reaches the tool that is running at that moment, not only the
        // shell.
        loop.setChildProcessModifier([]() { setsid(); });
        loop.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        ASSERT_TRUE(loop.waitForStarted());
        const pid_t group = static_cast<pid_t>(loop.processId());
        QThread::msleep(150 + random() % 900);
        ASSERT_EQ(loop.state(), QProcess::Running)
            << "the loop stopped by itself: " << loop.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(-group, SIGKILL), 0);
        loop.waitForFinished();
        for (int wait = 0; groupAlive(group) && wait < 500; ++wait) {
            QThread::msleep(10);
        }
        ASSERT_FALSE(groupAlive(group));

        const ToolRun check = home.run({QStringLiteral("check")});
        EXPECT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString();
        EXPECT_EQ(home.run({QStringLiteral("tree")}).code, 0);
    }
    // The loop really ran: notes it made are in the tree.
    EXPECT_TRUE(home.run({QStringLiteral("tree")}).out.contains(QStringLiteral("loop")));
}
