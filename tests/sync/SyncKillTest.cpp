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
    ASSERT_EQ(a.home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    expectOk(a.sync());
    expectOk(b.sync());
    // Kills spread over twice the time a sync with nothing to do takes here, so they land in every step.
    QElapsedTimer timer;
    timer.start();
    expectOk(a.sync());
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
        machine.writeBody(shared, QStringLiteral("shared body of round %1").arg(round));

        QProcess sync;
        startInGroup(sync, ZelkorHome::program(),
                     QStringList{QStringLiteral("--home"), machine.home.dir()} + machine.syncArgs(),
                     machine.env());
        if (!sync.waitForFinished(int(random.bounded(span)))) {
            killGroup(sync);
            ++killed;
        }
        const ToolRun check = machine.run({QStringLiteral("check")});
        ASSERT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString()
                                 << check.out.toStdString();
    }
    EXPECT_GT(killed, 3) << "too few syncs were cut to show anything";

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

INSTANTIATE_TEST_SUITE_P(Servers, SyncKillTest,
                         ::testing::Values(DavServer::Kind::Apache, DavServer::Kind::Rclone),
                         [](const auto& info) {
                             return info.param == DavServer::Kind::Apache ? std::string("Apache")
                                                                          : std::string("Rclone");
                         });

} // namespace
