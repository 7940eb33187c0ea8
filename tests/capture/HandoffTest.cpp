/*
 * Tests CaptureHandoff against FakePlatform, which records kill and shell requests in killCalls
 * and shellCalls for the test to inspect. The tool only has to exist: installTool leaves an empty
 * Capvane2ZR.cmd under Language. Once it is there, each command kills any running copy by name and
 * then starts the tool with the command's number as its parameter.
 */
#include "capture/handoff/CaptureHandoff.h"
#include "platform/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class HandoffTest : public ::testing::Test {
protected:
    void installTool() {
        // Opening WriteOnly creates the empty file, which is enough for the handoff to find the
        // tool.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Language")));
        QFile tool(dir.filePath(QStringLiteral("Language/Capvane2ZR.cmd")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    FakePlatform platform;
};

TEST_F(HandoffTest, MissingToolDoesNothing) {
    CaptureHandoff handoff(platform, dir.path());
    // Without the tool, start returns 0 for codes 1 to 5 and records no call.
    for (int code = 1; code <= 5; ++code)
        EXPECT_EQ(handoff.start(static_cast<CaptureCommand>(code)), 0);
    EXPECT_TRUE(platform.killCalls.isEmpty());
    EXPECT_TRUE(platform.shellCalls.isEmpty());
}

TEST_F(HandoffTest, EachCommandEndsTheOldToolAndStartsItWithItsCode) {
    installTool();
    CaptureHandoff handoff(platform, dir.path());
    const QStringList actions = {QStringLiteral("cutJX"), QStringLiteral("cutDQWindos"),
                                 QStringLiteral("cutZM"), QStringLiteral("cutClssW"),
                                 QStringLiteral("cutWeb")};
    EXPECT_EQ(CaptureHandoff::actionNames(), actions);
    for (const QString& action : actions) {
        CaptureCommand command{};
        ASSERT_TRUE(CaptureHandoff::commandForAction(action, command));
        // Actions map in order to codes 1 to 5, which the parameter checks below rely on.
        EXPECT_EQ(handoff.start(command), ShellOk);
    }
    ASSERT_EQ(platform.shellCalls.size(), 5);
    EXPECT_EQ(platform.killCalls, QStringList(5, QStringLiteral("Capvane2ZR.cmd")));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(platform.shellCalls[i].file, handoff.toolPath());
        EXPECT_EQ(platform.shellCalls[i].parameters, QString::number(i + 1));
    }
    EXPECT_TRUE(handoff.toolPath().endsWith(QLatin1String("/Language/Capvane2ZR.cmd")));
    CaptureCommand unused{};
    // Action names match case-sensitively, so "cutjx" does not find cutJX.
    EXPECT_FALSE(CaptureHandoff::commandForAction(QStringLiteral("cutjx"), unused));
}

} // namespace
} // namespace zk
