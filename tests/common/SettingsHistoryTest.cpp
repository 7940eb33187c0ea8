/*
 * Tests the typed-text histories kept in settings sections. addToHistory updates an in-memory box
 * list and the file, readHistory reads the file back, and TypedHistories can hold the texts in
 * memory only. Texts are stored as keys with empty values, newest first, so anything a key cannot
 * hold is cut short or lost.
 */
#include "common/SettingsHistory.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class SettingsHistoryTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("SetWindows.SEK"));
    SettingsFile file{settingsPath};
    const QString section = QStringLiteral("ComboBoxSS");
    QStringList box;

    // A failed ASSERT here only returns from the helper, so the test reports the failure and goes
    // on.
    void add(const QString& text) { ASSERT_TRUE(addToHistory(file, section, box, text).ok()); }
    QStringList stored() const { return readHistory(file, section); }
};

// Texts are trimmed and lower-cased, and the newest goes first in both the box and the section.
TEST_F(SettingsHistoryTest, NewestComesFirstInLowerCaseAndTrimmed) {
    add(QStringLiteral("Apple"));
    add(QStringLiteral("  Pear Tree "));
    const QStringList expected{QStringLiteral("pear tree"), QStringLiteral("apple")};
    EXPECT_EQ(box, expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(test::readBytes(settingsPath), QByteArray("[ComboBoxSS]\npear tree=\napple=\n"));
}

// A text already present in another letter case, or one left blank after trimming, changes neither
// the box nor the file.
TEST_F(SettingsHistoryTest, ATextAlreadyThereInAnyLetterCaseAddsNothing) {
    add(QStringLiteral("apple"));
    add(QStringLiteral("pear"));
    const QByteArray before = test::readBytes(settingsPath);
    add(QStringLiteral("APPLE"));
    add(QStringLiteral("   "));
    EXPECT_EQ(box, (QStringList{QStringLiteral("pear"), QStringLiteral("apple")}));
    EXPECT_EQ(test::readBytes(settingsPath), before);
}

// After 31 adds the box holds all of them, while the file keeps historyLimit entries, "text 31"
// down to "text 2". The oldest is dropped.
TEST_F(SettingsHistoryTest, TheFileKeepsTheThirtyNewestWhileTheBoxKeepsAll) {
    for (int i = 1; i <= 31; ++i)
        add(QStringLiteral("text %1").arg(i));
    EXPECT_EQ(box.size(), 31);
    const QStringList kept = stored();
    ASSERT_EQ(kept.size(), historyLimit);
    EXPECT_EQ(kept.first(), QStringLiteral("text 31"));
    EXPECT_EQ(kept.last(), QStringLiteral("text 2"));
}

// The rewritten history section moves to the end of the file, and the other sections keep their
// blank-line spacing.
TEST_F(SettingsHistoryTest, OtherSectionsAndTheLooksOfTheFileStay) {
    test::writeBytes(settingsPath,
                     QByteArray("[SET]\nOnTop=1\n\n[ComboBoxSS]\nold=\n\n[ComboBoxFind]\nx=\n"));
    box = readHistory(file, section);
    add(QStringLiteral("new"));
    EXPECT_EQ(test::readBytes(settingsPath),
              QByteArray("[SET]\nOnTop=1\n\n[ComboBoxFind]\nx=\n\n[ComboBoxSS]\nnew=\nold=\n"));
}

// Only the part before "=" is stored, so "a=b" and "a=c" become the single key "a". "[tag]" reads
// as a section header and never comes back, though the box keeps it.
TEST_F(SettingsHistoryTest, TextsThatAreNoKeysComeBackCutOrNotAtAll) {
    add(QStringLiteral("a=b"));
    add(QStringLiteral("a=c"));
    add(QStringLiteral("[tag]"));
    EXPECT_EQ(box.first(), QStringLiteral("[tag]"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("a")});
}

} // namespace
} // namespace zk

namespace zk {
namespace {

// With a library password the texts stay in memory: the file loses what it held and gains nothing, while
// boxes of the same name still share what was typed.
TEST_F(SettingsHistoryTest, TextsKeptInMemoryLeaveTheFileAndComeBackToItWhenAllowed) {
    // keepInFile(false) strips every history section from the file while read still returns what
    // they held, and later adds change memory only. After keepInFile(true), adds write to the file
    // again.
    test::writeBytes(settingsPath, QByteArray("[SET]\nOnTop=1\n\n[ComboBoxSS]\nold=\n\n[ComboBoxRep]\nx=\n"));
    TypedHistories histories(file);
    ASSERT_TRUE(histories.keepInFile(false).ok());
    const QByteArray withoutHistories("[SET]\nOnTop=1\n\n");
    EXPECT_EQ(test::readBytes(settingsPath), withoutHistories);
    EXPECT_EQ(histories.read(section), QStringList{QStringLiteral("old")});

    QStringList box = histories.read(section);
    ASSERT_TRUE(histories.add(section, box, QStringLiteral("Secret Plan")).ok());
    EXPECT_EQ(box, (QStringList{QStringLiteral("secret plan"), QStringLiteral("old")}));
    EXPECT_EQ(histories.read(section), box);
    EXPECT_EQ(test::readBytes(settingsPath), withoutHistories);

    ASSERT_TRUE(histories.keepInFile(true).ok());
    QStringList findBox = histories.read(QStringLiteral("ComboBoxFind"));
    ASSERT_TRUE(histories.add(QStringLiteral("ComboBoxFind"), findBox, QStringLiteral("apple")).ok());
    EXPECT_EQ(readHistory(file, QStringLiteral("ComboBoxFind")), QStringList{QStringLiteral("apple")});
}

} // namespace
} // namespace zk
