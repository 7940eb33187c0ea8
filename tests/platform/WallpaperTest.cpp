/*
 * Tests LinuxPlatform::setDesktopWallpaper against GNOME background settings stored in a key file
 * inside a temporary folder, read back through the gsettings tool. It checks the picture address
 * and the mapping of each style, and that a failure carries the picture's path when the settings
 * schema is missing or the picture does not exist.
 */
#include "TestApp.h"
#include "platform/LinuxPlatform.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

// The desktop's settings go to a key file in a temporary folder, never to the user's real desktop.
class WallpaperTest : public testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        // Creates the picture as an empty file, so it exists for the tests that expect success.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Reads one key of the background schema; the printed value keeps its quotes, and only the
    // surrounding whitespace is removed.
    QString setting(const QString& key) {
        QProcess process;
        process.start(QStringLiteral("gsettings"),
                      {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key});
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
    // Declared after `dir`, so the key file and backend choice point into the temporary folder.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    test::ScopedEnv backend{"GSETTINGS_BACKEND", QStringLiteral("keyfile")};
    // A name with a space and single quotes, to check how the picture address is encoded and
    // quoted.
    QString picture = dir.filePath(QStringLiteral("ZelkorNoteBook_WallPaper 'x'.bmp"));
    LinuxPlatform platform;
};

TEST_F(WallpaperTest, TheDesktopSettingGetsThePictureAndTheStyle) {
    // The test is skipped when gsettings is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        GTEST_SKIP() << "no desktop settings tool on this system";
    ASSERT_TRUE(platform.setDesktopWallpaper(picture, WallpaperStyle::Stretched).ok());
    // The settings tool prints a text holding a single quote between double quotes.
    const QString uri = QStringLiteral("\"file://%1/ZelkorNoteBook_WallPaper%20'x'.bmp\"").arg(dir.path());
    EXPECT_EQ(setting(QStringLiteral("picture-uri")), uri);
    // Stretched is stored as 'stretched', Tiled as 'wallpaper' and Centred as 'centered'.
    EXPECT_EQ(setting(QStringLiteral("picture-options")), QStringLiteral("'stretched'"));

    ASSERT_TRUE(platform.setDesktopWallpaper(picture, WallpaperStyle::Tiled).ok());
    EXPECT_EQ(setting(QStringLiteral("picture-options")), QStringLiteral("'wallpaper'"));
    ASSERT_TRUE(platform.setDesktopWallpaper(picture, WallpaperStyle::Centred).ok());
    EXPECT_EQ(setting(QStringLiteral("picture-options")), QStringLiteral("'centered'"));
}

TEST_F(WallpaperTest, WithoutADesktopSettingTheFailureNamesThePicture) {
    // Data folders without any schema leave no background setting to write.
    test::ScopedEnv noSchemas("XDG_DATA_DIRS", dir.path());
    const Status status = platform.setDesktopWallpaper(picture, WallpaperStyle::Centred);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, picture);
}

TEST_F(WallpaperTest, AMissingPictureIsReported) {
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    // A picture that does not exist is reported with its own path.
    const Status status = platform.setDesktopWallpaper(missing, WallpaperStyle::Centred);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, missing);
}

} // namespace
} // namespace zk
