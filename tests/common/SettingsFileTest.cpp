/*
 * Tests SettingsFile against real files in a temporary folder, through the string-mode
 * settingsAccess and the typed write, remove and eraseSection calls. Each test checks the bytes
 * left on disk. The cases cover case-insensitive lookup, the "L" value that sends reads to the
 * language file, refusal to overwrite bytes that are not text, rewriting another encoding as
 * UTF-8, and rereading the file on every call.
 */
#include "common/SettingsFile.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class SettingsFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // The settings file sits in a subfolder that does not exist yet. The temporary dir is declared
    // first, so it is built before these paths are derived from it.
    QString settingsPath = dir.filePath(QStringLiteral("Language/ZelkorSystem/SetWindows.SEK"));
    QString languagePath = dir.filePath(QStringLiteral("Language/ZelkorNoteBook_GB.SEK"));
    SettingsFile settings{settingsPath, languagePath};

    QString access(const char* mode, const char* section, const char* key, const QString& value = {}) {
        return settings.settingsAccess(QString::fromLatin1(mode), QString::fromLatin1(section),
                                       QString::fromLatin1(key), value);
    }
};

// Writes return an empty string, and reads match section and key in any case and trim the value.
// "d" drops one key and "e" empties one section while other sections stay. Any other mode,
// including "R" and "rw", returns empty and leaves the file byte for byte unchanged.
TEST_F(SettingsFileTest, ModesReadWriteDeleteAndErase) {
    EXPECT_EQ(access("w", "SET", "ShowSave", QStringLiteral(" 1 ")), QString());
    EXPECT_EQ(access("w", "SET", "OnTop", QStringLiteral("1")), QString());
    EXPECT_EQ(access("w", "JM", "ID", QStringLiteral("3")), QString());
    EXPECT_EQ(access("r", "set", "showsave"), QStringLiteral("1"));

    access("d", "SET", "ShowSave");
    EXPECT_EQ(access("r", "SET", "ShowSave"), QString());
    EXPECT_EQ(access("r", "SET", "OnTop"), QStringLiteral("1"));

    access("e", "SET", "");
    EXPECT_EQ(access("r", "SET", "OnTop"), QString());
    EXPECT_EQ(access("r", "JM", "ID"), QStringLiteral("3"));

    const QByteArray before = test::readBytes(settingsPath);
    for (const char* mode : {"x", "R", "", "rw"})
        EXPECT_EQ(access(mode, "JM", "ID", QStringLiteral("9")), QString()) << mode;
    EXPECT_EQ(test::readBytes(settingsPath), before);
}

// With value "L", a read goes to the language file, matched in any case and trimmed. Without it,
// the same key is looked up in the settings file and comes back empty. Writes and erases carrying
// "L" touch neither file, and without a language path such a read gives empty.
TEST_F(SettingsFileTest, TheLanguageMarkerReadsTheLanguageFileAndNeverWritesIt) {
    const QByteArray language = QStringLiteral("[CAP]\ncap= 云笔记 \n").toUtf8();
    test::writeBytes(languagePath, language);
    EXPECT_EQ(access("r", "cap", "CAP", QStringLiteral("L")), QStringLiteral("云笔记"));
    EXPECT_EQ(access("r", "CAP", "cap"), QString());

    access("w", "CAP", "cap", QStringLiteral("L"));
    access("e", "CAP", "", QStringLiteral("L"));
    EXPECT_EQ(test::readBytes(languagePath), language);
    EXPECT_FALSE(QFile::exists(settingsPath));

    const SettingsFile noLanguage(settingsPath);
    EXPECT_EQ(noLanguage.settingsAccess(QStringLiteral("r"), QStringLiteral("CAP"), QStringLiteral("cap"),
                                        QStringLiteral("L")),
              QString());
}

// A missing file reads as empty with no error recorded. Remove and eraseSection succeed without
// creating the file or its folder.
TEST_F(SettingsFileTest, MissingFileReadsEmptyAndDeletingCreatesNothing) {
    EXPECT_EQ(access("r", "SET", "OnTop"), QString());
    EXPECT_TRUE(settings.lastError().ok());
    EXPECT_TRUE(settings.remove(QStringLiteral("SET"), QStringLiteral("OnTop")).ok());
    EXPECT_TRUE(settings.eraseSection(QStringLiteral("SET")).ok());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(settingsPath).absolutePath()));
}

// This write has to create the missing folder. The expected bytes show the layout: a header line,
// then key=value, each line ending in a newline.
TEST_F(SettingsFileTest, AWriteCreatesTheMissingSettingsFolder) {
    ASSERT_TRUE(
        settings.write(QStringLiteral("SET"), QStringLiteral("LineSpac"), QStringLiteral("150")).ok());
    EXPECT_EQ(test::readBytes(settingsPath), QByteArray("[SET]\nLineSpac=150\n"));
}

// A plain file blocks the folder path, so the write fails, names the settings path and leaves that
// file intact. The string-mode write reports the same failure only through lastError.
TEST_F(SettingsFileTest, AWriteThatCannotReachTheFolderIsReportedAndLosesNothing) {
    // A plain file where the settings folder should be.
    test::writeBytes(dir.filePath(QStringLiteral("Language/ZelkorSystem")), QByteArray("keep me"));
    const Status status = settings.write(QStringLiteral("SET"), QStringLiteral("OnTop"), QStringLiteral("1"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, settingsPath);
    EXPECT_EQ(test::readBytes(dir.filePath(QStringLiteral("Language/ZelkorSystem"))), QByteArray("keep me"));

    access("w", "SET", "OnTop", QStringLiteral("1"));
    EXPECT_FALSE(settings.lastError().ok());
    EXPECT_EQ(settings.lastError().error().path, settingsPath);
}

// Keys can still be read from a file holding bytes that are not text, but a write to it fails and
// changes nothing.
TEST_F(SettingsFileTest, AFileThatIsNoTextIsNeverOverwritten) {
    const QByteArray garbage("[SET]\nOnTop=1\n\xFF\xFE\x80\x81 binary\n");
    test::writeBytes(settingsPath, garbage);
    EXPECT_EQ(access("r", "SET", "OnTop"), QStringLiteral("1"));
    const Status status =
        settings.write(QStringLiteral("SET"), QStringLiteral("TxtMML"), QStringLiteral("9"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, settingsPath);
    EXPECT_EQ(test::readBytes(settingsPath), garbage);
}

// A file in another encoding comes back as UTF-8 with its comment and old key kept, and the new
// key is added at the end of its section.
TEST_F(SettingsFileTest, ALegacyFileKeepsItsValuesWhenRewritten) {
    test::writeBytes(settingsPath, QByteArray("; \xD7\xA2\xCA\xCD\n[SET]\nMoRnFon=\xCB\xCE\xCC\xE5\n"));
    ASSERT_TRUE(settings.write(QStringLiteral("SET"), QStringLiteral("OnTop"), QStringLiteral("1")).ok());
    EXPECT_EQ(test::readBytes(settingsPath),
              QStringLiteral("; 注释\n[SET]\nMoRnFon=宋体\nOnTop=1\n").toUtf8());
}

// Nothing is cached between calls. A hand edit is seen by the next read, and the next write keeps
// the edit and its comment, then adds the new key after them.
TEST_F(SettingsFileTest, EveryCallSeesTheFileAsItIsNow) {
    access("w", "SET", "OnTop", QStringLiteral("1"));
    test::writeBytes(settingsPath, QByteArray("[SET]\nOnTop=0\n; edited by hand\n"));
    EXPECT_EQ(access("r", "SET", "OnTop"), QStringLiteral("0"));
    access("w", "SET", "TxtMML", QStringLiteral("7"));
    EXPECT_EQ(test::readBytes(settingsPath), QByteArray("[SET]\nOnTop=0\n; edited by hand\nTxtMML=7\n"));
}

} // namespace
} // namespace zk
