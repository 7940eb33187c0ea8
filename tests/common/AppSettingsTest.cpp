/*
 * Checks that AppSettings reads every setting from its settings file with a default for each,
 * keeps those defaults when values or the whole file cannot be used, and writes single settings
 * back under the section and key they are read from. Each fixture test gets a fresh temporary
 * folder, a settings path inside a not-yet-existing Language/ZelkorSystem folder, and a
 * SettingsFile bound to that path; stored() shows the exact text that was written. The
 * update-check tests cover the date text form and the rule deciding when a check is due.
 */
#include "common/AppSettings.h"

#include "common/IniDocument.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

class AppSettingsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // Members are initialised in declaration order, so `dir` exists before `settingsPath` is
    // derived from it, and the path before `file` is bound to it.
    QString settingsPath = dir.filePath(QStringLiteral("Language/ZelkorSystem/SetWindows.SEK"));
    SettingsFile file{settingsPath};

    // The raw bytes are compared whole, so the tests see section order and the blank lines between
    // sections as well as the values.
    QString stored() const { return QString::fromUtf8(test::readBytes(settingsPath)); }
};

// Shared by the missing-file and unusable-file cases; the tree background is left out because its
// default depends on the folder and is checked separately.
void expectDefaults(const AppSettings& s) {
    EXPECT_TRUE(s.notesEditable);
    EXPECT_FALSE(s.smallLibraryShown);
    EXPECT_FALSE(s.multipleWindows);
    EXPECT_EQ(s.lookId, 1);
    EXPECT_FALSE(s.plainFrame);
    EXPECT_TRUE(s.noteBackground.isEmpty());
    EXPECT_FALSE(s.libraryEnlarged);
    EXPECT_FALSE(s.libraryShown);
    EXPECT_FALSE(s.askBeforeSaving);
    EXPECT_FALSE(s.stayOnTop);
    EXPECT_EQ(
        (std::vector<int>{s.editorMarginLeft, s.editorMarginRight, s.editorMarginTop, s.editorMarginBottom}),
        (std::vector<int>{24, 24, 16, 16}));
    EXPECT_EQ(s.lineSpacing, 130);
    for (int margin : {s.printMarginLeft, s.printMarginRight, s.printMarginTop, s.printMarginBottom})
        EXPECT_EQ(margin, 10);
    EXPECT_EQ(s.printBackground, 1);
    EXPECT_EQ(s.defaultFont, QStringLiteral("宋体"));
    EXPECT_EQ(s.defaultFontSize, 12);
    EXPECT_FALSE(s.lastUpdateCheckStored);
    // With no stored check time, a check is due at any moment.
    EXPECT_TRUE(s.updateCheckDue(QDateTime::currentDateTime()));
}

TEST_F(AppSettingsTest, AMissingFileGivesEveryDefault) {
    const AppSettings s = AppSettings::readAll(file);
    expectDefaults(s);
    // The default tree background is expected inside the same temporary folder as the settings,
    // under Language/Background.
    EXPECT_EQ(s.treeBackground, dir.filePath(QStringLiteral("Language/Background/bj.jpg")));
}

TEST_F(AppSettingsTest, ValuesThatAreNoNumbersKeepTheirDefaults) {
    // Every value here is either empty or text that does not parse as the number or date expected,
    // such as "1.5" for an integer or "true" for a flag, so each reader must fall back to its
    // default.
    test::writeBytes(settingsPath, QByteArray("[SYS]\nEditM=off\nTM=yes\n[JM]\nID=x\nAcerC=\n"
                                              "[SET]\nTxtMML=5mm\nLineSpac=\nPvTouM=1.5\nMoRnFon=\n"
                                              "MoRnFonSize=big\nVERD=last week\nOnTop=true\n"));
    expectDefaults(AppSettings::readAll(file));
    // sizeof minus one drops only the terminating zero and keeps the leading zero byte, which a
    // plain C-string constructor would stop at.
    static const char binary[] = "\x00\xFF\xFE\x01\x02 not an ini file at all";
    test::writeBytes(settingsPath, QByteArray(binary, sizeof binary - 1));
    expectDefaults(AppSettings::readAll(file));
}

TEST_F(AppSettingsTest, StoredValuesAreRead) {
    // Lower-case "[sys]" and "editm" are found like "[SYS]" and "EditM", and a negative WindowM
    // still turns multipleWindows on.
    test::writeBytes(settingsPath, QStringLiteral("[sys]\neditm=0\nTM=1\nWindowM=-3\n"
                                                  "[JM]\nID=4\nAcerC=1\nBJrj=/p/tree.png\nBJ=/p/note.png\n"
                                                  "GKMax=1\nGKshow=1\n"
                                                  "[SET]\nShowSave=1\nOnTop=1\nTxtMML=1\nTxtMMR=2\nTxtMMT=3\n"
                                                  "TxtMMB=4\nLineSpac=200\nPvMML=11\nPvMMR=12\nPvMMT=13\n"
                                                  "PvMMB=14\nPvTouM=0\nMoRnFon=黑体\nMoRnFonSize=12\n"
                                                  "VERD=2012-3-5 14:05:09\n")
                                       .toUtf8());
    const AppSettings s = AppSettings::readAll(file);
    EXPECT_FALSE(s.notesEditable);
    EXPECT_TRUE(s.smallLibraryShown);
    EXPECT_TRUE(s.multipleWindows);
    EXPECT_EQ(s.lookId, 4);
    EXPECT_TRUE(s.plainFrame);
    EXPECT_EQ(s.treeBackground, QStringLiteral("/p/tree.png"));
    EXPECT_EQ(s.noteBackground, QStringLiteral("/p/note.png"));
    EXPECT_TRUE(s.libraryEnlarged);
    EXPECT_TRUE(s.libraryShown);
    EXPECT_TRUE(s.askBeforeSaving);
    EXPECT_TRUE(s.stayOnTop);
    EXPECT_EQ(
        (std::vector<int>{s.editorMarginLeft, s.editorMarginRight, s.editorMarginTop, s.editorMarginBottom}),
        (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.lineSpacing, 200);
    EXPECT_EQ(
        (std::vector<int>{s.printMarginLeft, s.printMarginRight, s.printMarginTop, s.printMarginBottom}),
        (std::vector<int>{11, 12, 13, 14}));
    // PvTouM=0 is read as 0, not replaced by the default of 1.
    EXPECT_EQ(s.printBackground, 0);
    EXPECT_EQ(s.defaultFont, QStringLiteral("黑体"));
    EXPECT_EQ(s.defaultFontSize, 12);
    EXPECT_TRUE(s.lastUpdateCheckStored);
    EXPECT_EQ(s.lastUpdateCheck, QDateTime(QDate(2012, 3, 5), QTime(14, 5, 9)));
}

// Together with StoredValuesAreRead, where "1" turns it on, this shows that 2, 0 and -1 all leave
// stayOnTop off.
TEST_F(AppSettingsTest, OnlyAStoredOneKeepsTheWindowOnTop) {
    for (const char* value : {"2", "0", "-1"}) {
        test::writeBytes(settingsPath, QByteArray("[SET]\nOnTop=") + value + '\n');
        EXPECT_FALSE(AppSettings::readAll(file).stayOnTop) << value;
    }
}

// Turning flags on creates their sections in the order first written, SYS, SET, JM, separated by
// blank lines. Turning them off writes EditM=0 but deletes the other three keys.
TEST_F(AppSettingsTest, FlagsStoreOffAsZeroOrByDeletingTheKey) {
    for (AppSettings::Flag flag : {AppSettings::Flag::NotesEditable, AppSettings::Flag::AskBeforeSaving,
                                   AppSettings::Flag::StayOnTop, AppSettings::Flag::PlainFrame})
        ASSERT_TRUE(AppSettings::writeFlag(file, flag, true).ok());
    EXPECT_EQ(stored(), QStringLiteral("[SYS]\nEditM=1\n\n[SET]\nShowSave=1\nOnTop=1\n\n[JM]\nAcerC=1\n"));

    for (AppSettings::Flag flag : {AppSettings::Flag::NotesEditable, AppSettings::Flag::AskBeforeSaving,
                                   AppSettings::Flag::StayOnTop, AppSettings::Flag::PlainFrame})
        ASSERT_TRUE(AppSettings::writeFlag(file, flag, false).ok());
    // Sections emptied by deleting keys keep their headers.
    EXPECT_EQ(stored(), QStringLiteral("[SYS]\nEditM=0\n\n[SET]\n\n[JM]\n"));
    const AppSettings s = AppSettings::readAll(file);
    EXPECT_FALSE(s.notesEditable);
    EXPECT_FALSE(s.askBeforeSaving);
}

TEST_F(AppSettingsTest, NumbersAndTextsAreWrittenWhereTheyAreRead) {
    ASSERT_TRUE(AppSettings::writeNumber(file, AppSettings::Number::LineSpacing, 175).ok());
    // Zero is stored and read back as 0 rather than treated as missing, although the default look
    // is 1.
    ASSERT_TRUE(AppSettings::writeNumber(file, AppSettings::Number::LookId, 0).ok());
    ASSERT_TRUE(AppSettings::writeDefaultFont(file, QStringLiteral("楷体")).ok());
    ASSERT_TRUE(AppSettings::writeTreeBackground(file, QStringLiteral("/w/a.jpg")).ok());
    const AppSettings s = AppSettings::readAll(file);
    EXPECT_EQ(s.lineSpacing, 175);
    EXPECT_EQ(s.number(AppSettings::Number::LineSpacing), 175);
    EXPECT_EQ(s.lookId, 0);
    EXPECT_EQ(s.defaultFont, QStringLiteral("楷体"));
    EXPECT_EQ(s.treeBackground, QStringLiteral("/w/a.jpg"));
}

// Lookup order: the notebook's own key, stored as "BJ" plus its id, then the shared value written
// with an empty id, then an empty string. Removing the notebook's own entry brings back the shared
// one.
TEST_F(AppSettingsTest, ANotebookUsesItsOwnBackgroundElseTheDefault) {
    const QString id = QStringLiteral("051423201203051234");
    EXPECT_EQ(AppSettings::notebookBackground(file, id), QString());
    ASSERT_TRUE(AppSettings::writeNoteBackground(file, QString(), QStringLiteral("/w/all.jpg")).ok());
    EXPECT_EQ(AppSettings::notebookBackground(file, id), QStringLiteral("/w/all.jpg"));
    ASSERT_TRUE(AppSettings::writeNoteBackground(file, id, QStringLiteral("/w/own.jpg")).ok());
    EXPECT_EQ(AppSettings::notebookBackground(file, id), QStringLiteral("/w/own.jpg"));
    EXPECT_TRUE(stored().contains(QStringLiteral("BJ051423201203051234=/w/own.jpg")));
    ASSERT_TRUE(AppSettings::removeNoteBackground(file, id).ok());
    EXPECT_EQ(AppSettings::notebookBackground(file, id), QStringLiteral("/w/all.jpg"));
}

TEST_F(AppSettingsTest, NotebookOrderStoresOnlyTheSortedModes) {
    ASSERT_TRUE(AppSettings::writeNotebookOrder(file, 3).ok());
    EXPECT_EQ(stored(), QStringLiteral("[SET]\nGpx=3\n"));
    // Writing 1 removes the Gpx key and leaves an empty [SET] header.
    ASSERT_TRUE(AppSettings::writeNotebookOrder(file, 1).ok());
    EXPECT_EQ(stored(), QStringLiteral("[SET]\n"));
}

TEST(UpdateCheckTime, IsStoredInTheShortDateForm) {
    const QDateTime when(QDate(2012, 3, 5), QTime(14, 5, 9));
    // Month and day are written without leading zeros, the time with two digits per part.
    EXPECT_EQ(AppSettings::formatDateTime(when), QStringLiteral("2012-3-5 14:05:09"));
    EXPECT_EQ(AppSettings::parseDateTime(QStringLiteral("2012-3-5 14:05:09")), when);
    // Parsing accepts surrounding spaces, slashes as date separators and single-digit time parts.
    EXPECT_EQ(AppSettings::parseDateTime(QStringLiteral(" 2012/03/05 14:5:9 ")), when);
    // A month, day or hour out of range gives an invalid date time.
    EXPECT_FALSE(AppSettings::parseDateTime(QStringLiteral("2012-13-40 25:00:00")).isValid());
}

TEST(UpdateCheckTime, IsDueWhenMissingOrAWeekAwayInEitherDirection) {
    // A fixed "now" keeps the results independent of the clock.
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0, 0));
    struct Case {
        qint64 storedSecondsFromNow;
        bool due;
    };
    constexpr qint64 day = 24 * 60 * 60;
    // Traced from the cases: six days back is not due, exactly seven days back is due, one second
    // short of seven days is not; eight days ahead is due, a time equal to now is due, one second
    // before now is not.
    for (const Case c : {Case{-6 * day, false}, Case{-7 * day, true}, Case{-7 * day + 1, false},
                         Case{8 * day, true}, Case{0, true}, Case{-1, false}}) {
        AppSettings s;
        s.lastUpdateCheck = now.addSecs(c.storedSecondsFromNow);
        s.lastUpdateCheckStored = true;
        EXPECT_EQ(s.updateCheckDue(now), c.due) << c.storedSecondsFromNow;
    }
    // A default-constructed AppSettings has no stored time, so a check is due.
    AppSettings never;
    EXPECT_TRUE(never.updateCheckDue(now));
}

TEST_F(AppSettingsTest, TheLastUpdateCheckSurvivesARoundTrip) {
    const QDateTime when(QDate(2026, 12, 7), QTime(9, 30, 0));
    ASSERT_TRUE(AppSettings::writeLastUpdateCheck(file, when).ok());
    const AppSettings s = AppSettings::readAll(file);
    EXPECT_TRUE(s.lastUpdateCheckStored);
    EXPECT_EQ(s.lastUpdateCheck, when);
}

} // namespace
} // namespace zk
