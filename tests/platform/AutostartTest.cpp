/*
 * Tests the Linux start-with-system entry. LinuxPlatform writes a desktop entry under the
 * autostart folder of XDG_CONFIG_HOME, which the fixture points at a temporary folder. It reads
 * that entry back to decide whether a program starts with the system, and deletes it to turn the
 * setting off.
 */
#include "TestApp.h"
#include "platform/LinuxPlatform.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

QString readText(const QString& path) {
    return QString::fromUtf8(test::readBytes(path));
}

void writeText(const QString& path, const QString& text) {
    test::writeBytes(path, text.toUtf8());
}

class AutostartTest : public testing::Test {
protected:
    QTemporaryDir config;
    // Declared after config, whose path it needs.
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path()};
    QString entry = config.path() + QStringLiteral("/autostart/ZelkorNotebook12J.desktop");
    LinuxPlatform platform;
};

TEST_F(AutostartTest, TheEntryIsWrittenRecognisedAndRemoved) {
    // The blank and the percent sign test escaping: in the Exec line the path is quoted and % is
    // doubled.
    const QString program = QStringLiteral("/opt/Zelkor Note 100%/ZelkorNoteBook");
    EXPECT_EQ(LinuxPlatform::autostartEntryPath(), entry);
    EXPECT_FALSE(platform.startsWithSystem(program));

    ASSERT_TRUE(platform.setStartWithSystem(program, true).ok());
    EXPECT_TRUE(
        readText(entry).contains(QStringLiteral("\nExec=\"/opt/Zelkor Note 100%%/ZelkorNoteBook\" 1\n")));
    EXPECT_TRUE(platform.startsWithSystem(program));
    // The entry counts only for the program path it names.
    EXPECT_FALSE(platform.startsWithSystem(QStringLiteral("/elsewhere/ZelkorNoteBook")));

    ASSERT_TRUE(platform.setStartWithSystem(program, false).ok());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(platform.startsWithSystem(program));
    // Turning the setting off again, with no entry left, still succeeds.
    EXPECT_TRUE(platform.setStartWithSystem(program, false).ok());
}

TEST_F(AutostartTest, ProgramPathsWithQuotesAndBackslashesSurvive) {
    // Quotes, a backslash and a dollar sign must survive writing and reading back for the path to
    // match again.
    const QString program = QStringLiteral("/tmp/a \"b\" c\\d $e/ZelkorNoteBook");
    ASSERT_TRUE(platform.setStartWithSystem(program, true).ok());
    EXPECT_TRUE(platform.startsWithSystem(program));
}

TEST_F(AutostartTest, AnEntryOtherwiseStartedOrTurnedOffByTheDesktopDoesNotCount) {
    const QString program = QStringLiteral("/opt/zelkor/ZelkorNoteBook");
    const QString head = QStringLiteral("[Desktop Entry]\nType=Application\n");
    // Each case names the right program yet must not count. The cases are: no argument 1,
    // Hidden=true, X-GNOME-Autostart-enabled=false, or an Exec outside the [Desktop Entry] group.
    const QString cases[] = {
        head + QStringLiteral("Exec=/opt/zelkor/ZelkorNoteBook\n"),
        head + QStringLiteral("Exec=/opt/zelkor/ZelkorNoteBook 1\nHidden=true\n"),
        head + QStringLiteral("Exec=/opt/zelkor/ZelkorNoteBook 1\nX-GNOME-Autostart-enabled=false\n"),
        QStringLiteral("[Desktop Action x]\nExec=/opt/zelkor/ZelkorNoteBook 1\n"),
    };
    for (const QString& text : cases) {
        writeText(entry, text);
        EXPECT_FALSE(platform.startsWithSystem(program)) << text.toStdString();
    }
    writeText(entry, head + QStringLiteral("Exec=/opt/zelkor/ZelkorNoteBook 1\n"));
    EXPECT_TRUE(platform.startsWithSystem(program));
}

TEST_F(AutostartTest, ARelativeConfigFolderSettingFallsBackToTheHomeFolder) {
    // A relative XDG_CONFIG_HOME is ignored, and the entry goes under HOME/.config instead.
    test::ScopedEnv relative("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    test::ScopedEnv home("HOME", config.path());
    EXPECT_EQ(LinuxPlatform::autostartEntryPath(),
              config.path() + QStringLiteral("/.config/autostart/ZelkorNotebook12J.desktop"));
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsReportedWithItsPath) {
    // A plain file named autostart blocks the folder, so writing fails and the error names the
    // entry path.
    writeText(config.path() + QStringLiteral("/autostart"), QStringLiteral("a file, not a folder"));
    const Status status = platform.setStartWithSystem(QStringLiteral("/opt/zelkor/ZelkorNoteBook"), true);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, entry);
}

} // namespace
} // namespace zk
