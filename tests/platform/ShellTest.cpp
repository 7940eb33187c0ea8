/*
 * Tests LinuxPlatform::openWithShell: programs run with their parameters split as a shell would, a
 * name with a colon stays a file, missing files are reported, documents are never executed, and
 * unknown schemes are reported. The XDG data and config variables point at an empty folder, so no
 * application is associated with any type.
 */
#include "TestApp.h"
#include "platform/LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class OpenWithShellTest : public testing::Test {
protected:
    void SetUp() override { test::testApp(); }

    // A failing open is ignored and yields an empty file; the execute bit is added after the file
    // is closed.
    QString writeFile(const QString& name, const QByteArray& content, bool executable) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    // An empty desktop: no application is registered for anything.
    QTemporaryDir desktop;
    // Declared after `desktop`, so its path exists; each variable is restored when the fixture is
    // destroyed.
    test::ScopedEnv dataHome{"XDG_DATA_HOME", desktop.path()};
    test::ScopedEnv dataDirs{"XDG_DATA_DIRS", desktop.path()};
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", desktop.path()};
    test::ScopedEnv configDirs{"XDG_CONFIG_DIRS", desktop.path()};
    LinuxPlatform platform;
};

TEST_F(OpenWithShellTest, AProgramIsStartedWithItsParameters) {
    const QString script = writeFile(QStringLiteral("TesmarIntro.exe"),
                                     "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n", true);
    // The quotes keep "two words" as one argument, so three arguments arrive.
    EXPECT_EQ(platform.openWithShell(script, QStringLiteral("1 0 \"two words\"")), ShellOk);
    const QString args = script + QStringLiteral(".args");
    // The program runs on its own, so the test waits until its output file has content.
    ASSERT_TRUE(test::runUntil([&]() -> bool { return QFileInfo(args).size() > 0; }));
    QFile file(args);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1\n0\ntwo words\n"));
}

TEST_F(OpenWithShellTest, AFileNamedLikeAnAddressIsStillAFile) {
    writeFile(QStringLiteral("intro:1"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n", true);
    const QString previous = QDir::currentPath();
    // The relative name is resolved against the current folder, which is switched back right after
    // the call.
    QDir::setCurrent(dir.path());
    const int result = platform.openWithShell(QStringLiteral("intro:1"), QStringLiteral("x"));
    QDir::setCurrent(previous);
    EXPECT_EQ(result, ShellOk);
    EXPECT_TRUE(test::runUntil(
        [&]() -> bool { return QFile::exists(dir.filePath(QStringLiteral("intro:1.args"))); }));
}

TEST_F(OpenWithShellTest, AMissingFileIsReported) {
    EXPECT_EQ(platform.openWithShell(dir.filePath(QStringLiteral("TesmarIntro.exe")), QStringLiteral("1 0")),
              ShellFileNotFound);
    // An empty path also counts as a missing file.
    EXPECT_EQ(platform.openWithShell(QString(), QString()), ShellFileNotFound);
}

TEST_F(OpenWithShellTest, ADocumentIsNeverRunEvenWithTheExecuteBit) {
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString document =
        writeFile(QStringLiteral("Readme GB.txt"), QStringLiteral("touch %1\n").arg(marker).toUtf8(), true);
    // A text file with no associated application is reported, even though its execute bit is set.
    EXPECT_EQ(platform.openWithShell(document, QString()), ShellNoAssociation);
    // Spins the event loop for 300 ms with a condition that never holds, giving a wrongly started
    // script time to create the marker.
    test::runUntil([]() -> bool { return false; }, 300);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(OpenWithShellTest, AnAddressWithoutAHandlerIsReported) {
    EXPECT_EQ(platform.openWithShell(QStringLiteral("zelkor-unknown-scheme://note/1"), QString()),
              ShellNoAssociation);
}

} // namespace
} // namespace zk
