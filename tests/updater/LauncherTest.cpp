/*
 * Tests UpdateLauncher with a FakePlatform that records shell calls instead of running them. It
 * covers the updater path and the six arguments of the update command, a server address taken from
 * the settings, when the weekly check fires, how a dropped package is passed on, and the fallbacks
 * when there is no language file. Arguments are compared after QProcess::splitCommand, so values
 * with spaces or quotes must come back whole.
 */
#include "UpdaterFixture.h"
#include "common/AppSettings.h"
#include "common/SettingsFile.h"
#include "platform/FakePlatform.h"
#include "updater/UpdateLauncher.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class LauncherTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakePlatform platform;
    // The language file sits in a Language folder. The updater is expected in that same folder,
    // and the settings file lives below it.
    QString languagePath = dir.filePath(QStringLiteral("Language/ZelkorNoteBook_GB.SEK"));
    QString program = dir.filePath(QStringLiteral("ZelkorNoteBook"));
    SettingsFile settings{dir.filePath(QStringLiteral("Language/ZelkorSystem/SetWindows.SEK"))};
    UpdateLauncher launcher{languagePath, program, QStringLiteral("V0.22"), platform};
};

TEST_F(LauncherTest, UpdateCommandStartsTheUpdaterWithSixArgumentsAndRecordsTheTime) {
    test::updaterApp();
    const QDateTime now(QDate(2026, 12, 13), QTime(11, 0, 0));
    const QString caption = QStringLiteral("ZelkorNoteBook - \"Work\" V0.22");
    ASSERT_TRUE(launcher.checkForUpdate(settings, caption, now));

    ASSERT_EQ(platform.shellCalls.size(), 1);
    // The updater command is looked for beside the language file.
    EXPECT_EQ(platform.shellCalls[0].file, dir.filePath(QStringLiteral("Language/TesmarSoftUp.cmd")));
    const QStringList args = QProcess::splitCommand(platform.shellCalls[0].parameters);
    // The order is: the language file name without its folder, the version address built from the
    // default server, the program path, the running version, a fixed name, and the window caption.
    // The caption keeps its spaces and quotes as a single argument.
    EXPECT_EQ(args, (QStringList{QStringLiteral("ZelkorNoteBook_GB.SEK"),
                                 QStringLiteral("https://update.tesmarsoft.com/Up/ZR/JH/UPVer.Htm"), program,
                                 QStringLiteral("V0.22"), QStringLiteral("TZelkorNoteM"), caption}));
    // The check time is stored under SET/VERD as date and time to the second.
    EXPECT_EQ(settings.read(QStringLiteral("SET"), QStringLiteral("VERD")).value(),
              QStringLiteral("2026-12-13 11:00:00"));
}

// A Server value in the UP section replaces the default server, and the same fixed path is
// appended after it.
TEST_F(LauncherTest, ServerAddressComesFromTheSettings) {
    ASSERT_TRUE(settings.write(QStringLiteral("UP"), QStringLiteral("Server"),
                               QStringLiteral("https://mirror.test/")));
    ASSERT_TRUE(launcher.checkForUpdate(settings, QStringLiteral("c"), QDateTime::currentDateTime()));
    EXPECT_EQ(QProcess::splitCommand(platform.shellCalls[0].parameters).value(1),
              QStringLiteral("https://mirror.test/Up/ZR/JH/UPVer.Htm"));
}

TEST_F(LauncherTest, WeeklyCheckRunsWhenNeverDoneOrAWeekOld) {
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0, 0));
    const struct {
        const char* name;
        std::optional<QDateTime> last;
        bool runs;
    } cases[] = {
        {"never", std::nullopt, true},
        {"6 days", now.addDays(-6), false},
        {"8 days", now.addDays(-8), true},
    };
    for (const auto& c : cases) {
        // Each case clears the stored check time first, so it sees only the time it writes. A
        // check 6 days old does not run, one 8 days old does, and no stored time runs.
        ASSERT_TRUE(settings.remove(QStringLiteral("SET"), QStringLiteral("VERD")));
        if (c.last) {
            ASSERT_TRUE(AppSettings::writeLastUpdateCheck(settings, *c.last));
        }
        platform.shellCalls.clear();
        const AppSettings read = AppSettings::readAll(settings);
        EXPECT_EQ(launcher.runWeeklyCheck(read, settings, QStringLiteral("c"), now), c.runs) << c.name;
        EXPECT_EQ(platform.shellCalls.size(), c.runs ? 1 : 0) << c.name;
    }
}

// Only the .sbg name counts as a package, in either case, and only the first one is used. It is
// passed after the argument 1 with its space intact, and the call returns 1. A list with no
// package returns -1 and starts nothing.
TEST_F(LauncherTest, OnlyTheFirstDroppedPackageIsHandled) {
    const QStringList dropped{QStringLiteral("/a/note.txt"), QStringLiteral("/a/up one.SBG"),
                              QStringLiteral("/a/other.sbg")};
    EXPECT_EQ(launcher.openDroppedPackage(dropped), 1);
    ASSERT_EQ(platform.shellCalls.size(), 1);
    EXPECT_EQ(QProcess::splitCommand(platform.shellCalls[0].parameters),
              (QStringList{QStringLiteral("ZelkorNoteBook_GB.SEK"), QStringLiteral("1"), program,
                           QStringLiteral("/a/up one.SBG")}));
    EXPECT_EQ(launcher.openDroppedPackage({QStringLiteral("/a/note.txt")}), -1);
    EXPECT_EQ(platform.shellCalls.size(), 1);
}

// With an empty language path the updater path is a bare file name, which resolves against the
// working folder, and the language argument becomes a single dash.
TEST(Launcher, WithoutLanguageFileTheUpdaterIsLookedForInTheWorkingFolder) {
    FakePlatform platform;
    UpdateLauncher launcher({}, QStringLiteral("/p/ZelkorNoteBook"), QStringLiteral("V0.22"), platform);
    EXPECT_EQ(launcher.updaterPath(), QStringLiteral("TesmarSoftUp.cmd"));
    EXPECT_EQ(QProcess::splitCommand(launcher.localArguments(QStringLiteral("/x.sbg"))),
              (QStringList{QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("/p/ZelkorNoteBook"),
                           QStringLiteral("/x.sbg")}));
}

} // namespace
} // namespace zk
