/*
 * Checks LunarCalendar against its table file and against itself. The tests cover the span of days
 * the table covers, Spring Festival and leap months on known days, and a round trip of every day
 * from 1901 to 2100. They also cover solar terms, the Chinese names of days, months and years, and
 * the refusal of damaged tables. One table loaded by table() is shared by every test; parse is
 * tried on small texts in memory, and load on a missing file.
 */
#include "panels/schedule/LunarCalendar.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

const LunarCalendar& table() {
    // Loaded once per process, on first use; a failed load is reported as a test failure with the
    // loader's message.
    static const Result<LunarCalendar> calendar =
        LunarCalendar::load(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/lunar/LunarTable.txt"));
    if (!calendar)
        ADD_FAILURE() << calendar.error().text().toStdString();
    return calendar.value();
}

// Turns UTF-8 literals such as the Chinese names into QString.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

TEST(LunarCalendar, CoversTheYearsThePageShows) {
    EXPECT_LE(table().firstDay(), QDate(1901, 1, 1));
    EXPECT_GE(table().lastDay(), QDate(2100, 12, 31));
    // One day past either end gives no lunar date.
    EXPECT_FALSE(table().lunarDate(table().firstDay().addDays(-1)));
    EXPECT_FALSE(table().lunarDate(table().lastDay().addDays(1)));
}

TEST(LunarCalendar, SpringFestivalFallsOnTheFirstDayOfTheFirstMonth) {
    for (const QDate& day : {QDate(2026, 2, 17), QDate(2027, 2, 6), QDate(2030, 2, 3)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(table().lunarDate(day), (LunarDate{day.year(), 1, 1, false}));
        const std::optional<LunarDate> eve = table().lunarDate(day.addDays(-1));
        ASSERT_TRUE(eve);
        EXPECT_EQ(eve->month, 12);
        // The eve ends month 12 of the previous lunar year, so its day equals that month's length.
        EXPECT_EQ(eve->day, table().monthLength(day.year() - 1, 12, false));
    }
}

TEST(LunarCalendar, LeapMonthsFollowTheirNamesakes) {
    // 0 means a year without a leap month.
    EXPECT_EQ(table().leapMonth(2023), 2);
    EXPECT_EQ(table().leapMonth(2025), 6);
    EXPECT_EQ(table().leapMonth(2026), 0);
    EXPECT_EQ(table().gregorian({2023, 2, 1, true}), QDate(2023, 3, 22));
    // Leap month 2 of 2023 starts the day after month 2 ends on its 30th day.
    EXPECT_EQ(table().lunarDate(QDate(2023, 3, 21)), (LunarDate{2023, 2, 30, false}));
    EXPECT_EQ(table().lunarDate(QDate(2025, 7, 25)), (LunarDate{2025, 6, 1, true}));
    EXPECT_EQ(table().lunarDate(QDate(2025, 8, 23)), (LunarDate{2025, 7, 1, false}));
    // Asking for a leap month that a year lacks gives an invalid date and a month length of 0.
    EXPECT_FALSE(table().gregorian({2026, 6, 1, true}).isValid());
    EXPECT_EQ(table().monthLength(2026, 6, true), 0);
}

TEST(LunarCalendar, EveryDayConvertsBothWaysAndCountsOn) {
    std::optional<LunarDate> previous;
    // About 73,000 days, each converted both ways.
    for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
        const std::optional<LunarDate> lunar = table().lunarDate(day);
        ASSERT_TRUE(lunar) << day.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(table().gregorian(*lunar), day);
        if (previous && lunar->day != 1) {
            ASSERT_EQ(lunar->day, previous->day + 1);
            ASSERT_EQ(lunar->month, previous->month);
        }
        if (previous && lunar->day == 1) {
            ASSERT_TRUE(previous->day == 29 || previous->day == 30);
            // Month 12 wraps to 1 through % 12 + 1: 12 % 12 + 1 = 1.
            const bool nextNumber = lunar->month == previous->month % 12 + 1 && !lunar->leap;
            // A leap month follows the ordinary month of the same number, never another leap
            // month.
            const bool leapAfter = lunar->month == previous->month && lunar->leap && !previous->leap;
            ASSERT_TRUE(nextNumber || leapAfter) << day.toString(Qt::ISODate).toStdString();
        }
        previous = lunar;
    }
}

TEST(LunarCalendar, SolarTerms) {
    EXPECT_EQ(table().solarTerm(QDate(2025, 12, 21)), 23);
    EXPECT_EQ(LunarCalendar::termName(23), u("冬至"));
    EXPECT_EQ(table().solarTermDay(2025, 23), QDate(2025, 12, 21));
    EXPECT_EQ(table().solarTermDay(2026, 2), QDate(2026, 2, 4));
    EXPECT_EQ(LunarCalendar::termName(2), u("立春"));
    // -1 on a day with no term.
    EXPECT_EQ(table().solarTerm(QDate(2025, 12, 20)), -1);
    // Each Gregorian month holds two terms, one early and one late.
    for (int year = 1901; year <= 2100; ++year) {
        for (int term = 0; term < 24; ++term) {
            const QDate day = table().solarTermDay(year, term);
            ASSERT_EQ(table().solarTerm(day), term) << year << " " << term;
            // Even-numbered terms fall before the 15th of the month, and odd ones on the 15th or
            // later.
            ASSERT_EQ(day.day() < 15, term % 2 == 0) << year << " " << term;
        }
    }
}

TEST(LunarCalendar, Names) {
    const struct {
        int day;
        const char* name;
    } days[] = {{1, "初一"},  {10, "初十"}, {11, "十一"}, {19, "十九"},
                {20, "二十"}, {21, "廿一"}, {30, "三十"}};
    for (const auto& day : days)
        EXPECT_EQ(LunarCalendar::dayName(day.day), u(day.name)) << day.day;
    EXPECT_EQ(LunarCalendar::monthName(1, false), u("正月"));
    EXPECT_EQ(LunarCalendar::monthName(2, true), u("闰二月"));
    EXPECT_EQ(LunarCalendar::monthName(11, false), u("冬月"));
    EXPECT_EQ(LunarCalendar::monthName(12, false), u("腊月"));
    EXPECT_EQ(LunarCalendar::yearName(2026), u("丙午年 马"));
    EXPECT_EQ(LunarCalendar::yearName(1984), u("甲子年 鼠"));
}

TEST(LunarCalendar, DamagedTablesAreRefusedWithTheLineNamed) {
    // A well-formed one-year line; each case below alters one field or adds a second line.
    const QByteArray good = "2026 0217 00 101001001110 052004180520052005210521072307230723082307220722\n";
    const struct {
        const char* what;
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"empty", "# nothing\n", "no years"},
        {"short", "2026 0217 00 1010\n", "Line 1"},
        {"lengths without the leap month", "2026 0217 04 101001001110 " + good.mid(26), "Line 1"},
        {"bad day", "2026 0231 00 101001001110 " + good.mid(26), "Line 1"},
        {"gap", good + "2028 0126 05 0110100101011 " + good.mid(26), "Line 2"},
        {"wrong start", good + "2027 0207 00 110100100110 " + good.mid(26), "Line 2"},
        {"terms", "2026 0217 00 101001001110 0520\n", "Line 1"},
    };
    for (const auto& damaged : cases) {
        // parse works from memory; the name given is used only as the error's path.
        const Result<LunarCalendar> result = LunarCalendar::parse(damaged.text, QStringLiteral("t.txt"));
        ASSERT_FALSE(result) << damaged.what;
        EXPECT_TRUE(result.error().text().contains(QLatin1String(damaged.expected))) << damaged.what;
        EXPECT_EQ(result.error().path, QStringLiteral("t.txt"));
    }
    const QTemporaryDir dir;
    // A missing file fails with its own path.
    const Result<LunarCalendar> missing = LunarCalendar::load(dir.filePath(QStringLiteral("none.txt")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().path, dir.filePath(QStringLiteral("none.txt")));
}

} // namespace
} // namespace zk
