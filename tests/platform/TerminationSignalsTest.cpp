/*
 * Checks that TerminationSignals turns SIGTERM, SIGHUP and SIGINT into its `requested` signal
 * inside the event loop instead of ending the process, and that only one instance at a time is
 * active.
 */
#include "platform/TerminationSignals.h"

#include "TestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace zk {
namespace {

int deliveredSignal(int number) {
    test::testApp();
    // Each call makes its own instance and destroys it on return, so the next call's instance can
    // become active.
    TerminationSignals signals;
    EXPECT_TRUE(signals.isActive());
    int received = 0;
    QObject::connect(&signals, &TerminationSignals::requested, [&](int n) { received = n; });
    // The signal is raised in this process; the events are then pumped for up to 5 s until the
    // number arrives, and 0 is returned if it never does.
    std::raise(number);
    QElapsedTimer waited;
    waited.start();
    while (received == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return received;
}

TEST(TerminationSignalsTest, endingSignalsArriveInTheEventLoopInsteadOfKilling) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_EQ(deliveredSignal(number), number);
}

TEST(TerminationSignalsTest, onlyOneInstanceTakesTheSignals) {
    test::testApp();
    TerminationSignals first;
    // Refused because `first` is still alive and holds the signals.
    TerminationSignals second;
    EXPECT_TRUE(first.isActive());
    EXPECT_FALSE(second.isActive());
}

} // namespace
} // namespace zk
