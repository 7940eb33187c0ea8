/*
 * Checks that pumpMessages(1) runs work already waiting in the event loop, using a zero-delay
 * single-shot timer that sets a flag.
 */
#include "common/PumpMessages.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(PumpMessages, RunsWhatIsWaitingMeanwhile) {
    int argc = 1;
    char name[] = "common_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool ran = false;
    QTimer::singleShot(0, &app, [&ran]() { ran = true; });
    pumpMessages(1);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace zk
