/*
 * Tests IdIssuer and the random helpers beside it. Ids are 18 characters: a 14-character time
 * prefix and a number from 1 to 9998. Each id normally reserves an empty .SKK file, while import
 * mode relies only on the issuer's memory. A frozen clock puts every id into one second, so the
 * tests can fill that second's whole range and see both the files on disk and an exhausted range
 * respected.
 */
#include "store/NoteIds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zk::IdIssuer;

namespace {

// The frozen time every fixedClock id is built from.
const QDateTime kFixed(QDate(2024, 3, 9), QTime(17, 45, 7));

// A clock that always returns kFixed, so all ids share one time prefix.
IdIssuer::Clock fixedClock() {
    return []() {
        return kFixed;
    };
}

TEST(NoteIds, IdHasTheTimeLayoutAndReservesAnEmptyFile) {
    QTemporaryDir dir;
    IdIssuer ids(dir.path(), fixedClock());
    const QString id = ids.newId();
    ASSERT_EQ(id.size(), 18);
    // The prefix follows from kFixed as seconds 07, month 03, hour 17, year 2024, minutes 45 and
    // day 09.
    EXPECT_EQ(id.left(14), QStringLiteral("07031720244509"));
    // The last four characters hold the number, which stays within 1 to 9998.
    const int number = id.mid(14).toInt();
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 9998);
    QFileInfo reserved(dir.filePath(id + QStringLiteral(".SKK")));
    EXPECT_TRUE(reserved.exists());
    EXPECT_EQ(reserved.size(), 0);
}

TEST(NoteIds, TenThousandIdsAreUniqueAndEachHasItsFile) {
    QTemporaryDir dir;
    // The real clock is used here, so ids may span several seconds.
    IdIssuer ids(dir.path());
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString id = ids.newId();
        ASSERT_EQ(id.size(), 18);
        ASSERT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
    }
    // One reserved file per id, ten thousand in all.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10000);
}

// Import mode writes nothing, so only the issuer's memory keeps two ids of one import apart; a frozen clock
// forces every id into the same second's 9998 numbers.
TEST(NoteIds, ImportModeIdsAreUniqueWithoutFiles) {
    QTemporaryDir dir;
    IdIssuer ids(dir.path(), fixedClock());
    QSet<QString> seen;
    for (int i = 0; i < 9998; ++i) {
        // Passing true selects import mode.
        const QString id = ids.newId(true);
        ASSERT_FALSE(id.isEmpty());
        ASSERT_FALSE(seen.contains(id));
        seen.insert(id);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(NoteIds, ExistingFilesAreNeverHandedOut) {
    QTemporaryDir dir;
    IdIssuer first(dir.path(), fixedClock());
    QSet<QString> taken;
    // 9000 ids here plus 998 below use all 9998 numbers of the frozen second.
    for (int i = 0; i < 9000; ++i) {
        taken.insert(first.newId());
    }
    // A second issuer (another process) knows nothing of the first, only the files on disk.
    IdIssuer second(dir.path(), fixedClock());
    for (int i = 0; i < 998; ++i) {
        const QString id = second.newId();
        ASSERT_FALSE(id.isEmpty());
        ASSERT_FALSE(taken.contains(id));
        taken.insert(id);
    }
    // With the second exhausted, issue fails and names the folder; newId gives an empty string on
    // the same failure.
    auto full = second.issue();
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().path, dir.path());
}

TEST(NoteIds, UnwritableFolderGivesAnError) {
    QTemporaryDir dir;
    // The folder does not exist, so no reservation file can be written.
    IdIssuer ids(dir.filePath(QStringLiteral("missing")));
    auto id = ids.issue();
    ASSERT_FALSE(id.ok());
    EXPECT_TRUE(ids.newId().isEmpty());
}

TEST(NoteIds, RandomHelpersStayInRange) {
    static const QRegularExpression alnum(QStringLiteral("^[0-9A-Za-z]{12}$"));
    for (int i = 0; i < 200; ++i) {
        // randomBelow stays within 0 to n-1, and gives 0 for zero or a negative bound.
        const int r = zk::randomBelow(7);
        ASSERT_TRUE(r >= 0 && r < 7);
        // randomAlnum(12) gives exactly 12 ASCII letters and digits.
        ASSERT_TRUE(alnum.match(zk::randomAlnum(12)).hasMatch());
        const QString password = zk::randomPassword();
        // randomPassword gives 13 to 19 characters.
        ASSERT_GE(password.size(), 13);
        ASSERT_LE(password.size(), 19);
    }
    EXPECT_EQ(zk::randomBelow(0), 0);
    EXPECT_EQ(zk::randomBelow(-3), 0);
}

} // namespace
