/*
 * Checks against both server kinds that a `zelkor sync` cut partway leaves a library that passes
 * check, and that later syncs converge. Each test starts its own DavServer and SyncMachines. In a
 * loop it starts the program with startInGroup and waits a random time drawn from a fixed seed. If
 * the program is still running it is killed through killGroup, and check runs after every round.
 * The second test does the same for a merge-in of a library made on its own.
 */
#include "DavServer.h"
#include "SyncMachine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace zk;
using namespace zk::test;

namespace {

// Parameterised only by server kind; each test builds its own server and machines.
class SyncKillTest : public ::testing::TestWithParam<DavServer::Kind> {};

// `zelkor sync` killed at random moments on either machine: after every kill the library passes check, and
// the next syncs converge with every note either machine added.
TEST_P(SyncKillTest, KilledSyncsLeaveBothLibrariesWholeAndConverge) {
    DavServer server(GetParam());
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    SyncMachine a(QStringLiteral("desk"), server.url());
    SyncMachine b(QStringLiteral("laptop"), server.url());
    expectOk(a.run({QStringLiteral("init")}));
    const QString shared = a.add(QStringLiteral("shared caption"));
    // Answers the passwd prompt with the same text twice.
    ASSERT_EQ(a.home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    // a uploads the library and b takes it down, so both start in step.
    expectOk(a.sync());
    expectOk(b.sync());
    // Kills spread over twice the time a sync with nothing to do takes here, so they land in every step.
    QElapsedTimer timer;
    timer.start();
    expectOk(a.sync());
    // Twice the measured sync with nothing to do, and at least 300 ms. A 400 ms sync gives 800 and
    // a 100 ms one gives 300; bounded(span) then waits from 0 up to span minus 1 ms.
    const int span = int(std::max<qint64>(2 * timer.elapsed(), 300));

    // A fixed seed: a failing moment can be replayed.
    QRandomGenerator random(23);
    QStringList added;
    int killed = 0;
    for (int round = 0; round < 12; ++round) {
        SyncMachine& machine = random.bounded(2) == 0 ? a : b;
        const QString id = machine.add(QStringLiteral("kill round %1").arg(round));
        added << id;
        machine.writeBody(id, QStringLiteral("killword %1").arg(round));
        // The shared note is edited in every round, whichever machine is picked, so both change it
        // over the rounds.
        machine.writeBody(shared, QStringLiteral("shared body of round %1").arg(round));

        QProcess sync;
        startInGroup(sync, ZelkorHome::program(),
                     QStringList{QStringLiteral("--home"), machine.home.dir()} + machine.syncArgs(),
                     machine.env());
        // Only a run still going when the wait ends is killed and counted.
        if (!sync.waitForFinished(int(random.bounded(span)))) {
            killGroup(sync);
            ++killed;
        }
        const ToolRun check = machine.run({QStringLiteral("check")});
        ASSERT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString()
                                 << check.out.toStdString();
    }
    // At least 4 of the 12 rounds must have been cut.
    EXPECT_GT(killed, 3) << "too few syncs were cut to show anything";

    // a, then b, then a again, so each machine has taken in the other's last changes.
    expectOk(a.sync());
    expectOk(b.sync());
    expectOk(a.sync());
    const QString tree = a.tree();
    EXPECT_EQ(tree, b.tree());
    EXPECT_EQ(a.files(), b.files());
    for (const QString& id : added) {
        EXPECT_TRUE(tree.contains(id)) << id.toStdString();
    }
    expectOk(a.run({QStringLiteral("check")}));
    expectOk(b.run({QStringLiteral("check")}));
}

// `zelkor sync --merge-local` killed at random moments: after every kill the library passes check and is
// either this machine's own, whole, or the joined one; the next merge-in or sync completes with every note.
TEST_P(SyncKillTest, KilledMergeInLeavesOneWholeLibrary) {
    DavServer server(GetParam());
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    SyncMachine a(QStringLiteral("desk"), server.url());
    SyncMachine c(QStringLiteral("office"), server.url());
    expectOk(a.run({QStringLiteral("init")}));
    a.writeBody(a.add(QStringLiteral("desk caption")), QStringLiteral("deskword"));
    ASSERT_EQ(a.home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    expectOk(a.sync());
    // c starts a library of its own with 20 notes, which must all survive every round until a
    // merge-in joins it.
    expectOk(c.run({QStringLiteral("init")}));
    QStringList own;
    for (int i = 0; i < 20; ++i) {
        own << c.add(QStringLiteral("office caption %1").arg(i));
        c.writeBody(own.last(), QStringLiteral("officeword %1").arg(i));
    }
    ASSERT_EQ(c.home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    const QStringList merge = c.syncArgs() << QStringLiteral("--merge-local");

    QRandomGenerator random(29);
    bool joined = false;
    int killed = 0;
    // Stops after 16 rounds or after the first round that leaves the library joined. Round 0 waits
    // 20 to 299 ms and round 15 waits 1520 to 1799 ms.
    for (int round = 0; round < 16 && !joined; ++round) {
        QProcess sync;
        startInGroup(sync, ZelkorHome::program(), QStringList{QStringLiteral("--home"), c.home.dir()} + merge,
                     c.env());
        // Later rounds wait longer, so the kills move through every step until a merge-in completes.
        if (!sync.waitForFinished(int(random.bounded(20, 300)) + round * 100)) {
            killGroup(sync);
            ++killed;
        }
        const ToolRun check = c.run({QStringLiteral("check")});
        ASSERT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString()
                                 << check.out.toStdString();
        // One line per notebook: 1 means c still has its own library, 2 means a merge-in
        // completed.
        const int notebooks = int(c.run({QStringLiteral("notebooks")}).out.count(QLatin1Char('\n')));
        ASSERT_TRUE(notebooks == 1 || notebooks == 2) << notebooks;
        joined = notebooks == 2;
        if (!joined) {
            const QString tree = c.tree();
            for (const QString& id : own) {
                ASSERT_TRUE(tree.contains(id))
                    << "round " << round << ": this library lost " << id.toStdString();
            }
        }
    }
    EXPECT_GT(killed, 2) << "too few merge-ins were cut to show anything";

    // A joined library syncs normally; otherwise the merge-in is run once more.
    expectOk(c.run(joined ? c.syncArgs() : merge));
    expectOk(a.sync());
    const QString notebooks = a.run({QStringLiteral("notebooks")}).out;
    EXPECT_EQ(notebooks, c.run({QStringLiteral("notebooks")}).out);
    // The first tab field of the second listed notebook, used to select the notebook holding c's
    // notes.
    const QString office = notebooks.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('\t'), 0, 0);
    const QString tree = a.run({QStringLiteral("tree"), QStringLiteral("--notebook"), office}).out;
    for (int i = 0; i < own.size(); ++i) {
        // The trailing newline keeps "office caption 1" from matching "office caption 10" to 19.
        const qsizetype at = tree.indexOf(QStringLiteral("office caption %1\n").arg(i));
        ASSERT_GE(at, 0) << tree.toStdString();
        // tree.left(at) ends inside the caption's own line, so its last line is the text before
        // the caption; trimmed, its first tab field is the note's id.
        const QString id =
            tree.left(at).section(QLatin1Char('\n'), -1).trimmed().section(QLatin1Char('\t'), 0, 0);
        EXPECT_TRUE(a.run({QStringLiteral("cat"), id, QStringLiteral("--notebook"), office})
                        .out.contains(QStringLiteral("officeword %1").arg(i)));
    }
    expectOk(a.run({QStringLiteral("check")}));
}

// Names each instance after its server kind.
INSTANTIATE_TEST_SUITE_P(Servers, SyncKillTest,
                         ::testing::Values(DavServer::Kind::Apache, DavServer::Kind::Rclone),
                         [](const auto& info) {
                             return info.param == DavServer::Kind::Apache ? std::string("Apache")
                                                                          : std::string("Rclone");
                         });

} // namespace
