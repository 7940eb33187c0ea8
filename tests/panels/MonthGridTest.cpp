/*
 * Checks the month page that MonthGrid::build makes from a lunar table in the test data and the
 * standard festival lists. It checks which festivals land on which cells and that each festival
 * comes once a year. It checks that the English list matches the standard one day by day, how rows
 * run with their ISO week numbers, and the lunar text, solar term and today mark of each cell. It
 * also checks that days beyond the table keep their Gregorian festivals. Small helpers build the
 * page of one month and read a cell's festivals, so each test is a list of dated expectations.
 */
#include "panels/schedule/MonthGrid.h"

#include "panels/schedule/FestivalLists.h"
#include "panels/schedule/LunarCalendar.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A function-local static loads the table once per test binary, so every page and every lookup
// share one parse. A failed load is recorded as a test failure carrying the loader's error text,
// and the run does not abort.
const LunarCalendar& table() {
    static const Result<LunarCalendar> calendar =
        LunarCalendar::load(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/lunar/LunarTable.txt"));
    if (!calendar)
        ADD_FAILURE() << calendar.error().text().toStdString();
    return calendar.value();
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// `today` defaults to an invalid QDate, so no cell is marked as today unless a test passes a date.
MonthGrid page(int year, int month, const QDate& today = {}) {
    return MonthGrid::build(year, month, today, table(), FestivalLists::standard());
}

// Only true when the page has a cell for `day` and that cell lists a festival equal in both kind
// and name. A day outside the page gives a null cell and so false.
bool shows(const MonthGrid& grid, const QDate& day, FestivalKind kind, const char* name) {
    const DayCell* cell = grid.cell(day);
    return cell && cell->festivals.contains(Festival{kind, u(name)});
}

// Walks every day of `year` through the festival list itself, without building pages. A festival
// that comes once a year gives 1, and a second match, such as the same lunar day in a leap month,
// would give 2.
int daysNamed(int year, FestivalKind kind, const char* name) {
    int count = 0;
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
        count += FestivalLists::standard().festivalsOn(day, table()).contains(Festival{kind, u(name)});
    return count;
}

// Each festival list is drawn on its days: the cells the page paints carry the names.
TEST(MonthGrid, EachFestivalListIsOnItsDays) {
    const struct {
        QDate day;
        FestivalKind kind;
        const char* name;
    } cases[] = {
        {QDate(2026, 2, 17), FestivalKind::Lunar, "春节"},
        {QDate(2026, 2, 16), FestivalKind::Lunar, "除夕"}, // the twelfth month has 29 days
        {QDate(2024, 2, 9), FestivalKind::Lunar, "除夕"},  // and here 30
        {QDate(2026, 3, 3), FestivalKind::Lunar, "元宵节"},
        {QDate(2026, 3, 3), FestivalKind::Lunar, "中国情人节"},
        {QDate(2025, 10, 6), FestivalKind::Lunar, "中秋节"},
        {QDate(2023, 2, 21), FestivalKind::Lunar, "龙抬头节"},
        {QDate(2026, 1, 25), FestivalKind::Week, "世界麻风日"}, // the last Sunday
        {QDate(2026, 5, 10), FestivalKind::Week, "国际母亲节"},
        {QDate(2026, 11, 26), FestivalKind::Week, "感恩节"},
        {QDate(2026, 9, 27), FestivalKind::Week, "世界海事日"},
        {QDate(2026, 10, 1), FestivalKind::Solar, "国际音乐日"},
        {QDate(2026, 12, 25), FestivalKind::Solar, "圣诞节"},
        {QDate(2026, 4, 1), FestivalKind::Solar, "税收宣传月(四月)"},
        {QDate(2026, 4, 5), FestivalKind::Solar, "复活节"},
        {QDate(2024, 3, 31), FestivalKind::Solar, "复活节"},
    };
    // Each case builds the page of its own month, and SCOPED_TRACE tags a failure with the date
    // and the name.
    for (const auto& festival : cases) {
        SCOPED_TRACE(festival.day.toString(Qt::ISODate).toStdString() + " " + festival.name);
        EXPECT_TRUE(shows(page(festival.day.year(), festival.day.month()), festival.day, festival.kind,
                          festival.name));
    }
}

TEST(MonthGrid, FestivalsComeOnceAYearAndNotInLeapMonths) {
    EXPECT_EQ(daysNamed(2026, FestivalKind::Lunar, "春节"), 1);
    EXPECT_EQ(daysNamed(2026, FestivalKind::Week, "感恩节"), 1);
    EXPECT_EQ(daysNamed(2026, FestivalKind::Solar, "复活节"), 1);
    EXPECT_EQ(daysNamed(2026, FestivalKind::Lunar, "除夕"), 1);
    // 2023 has a leap second month: its second day is no festival.
    EXPECT_EQ(daysNamed(2023, FestivalKind::Lunar, "龙抬头节"), 1);
    // The cell test below shows 22 March 2023 as the first day of the leap second month, so 23
    // March is its second day, which must not carry the festival.
    EXPECT_FALSE(shows(page(2023, 3), QDate(2023, 3, 23), FestivalKind::Lunar, "龙抬头节"));
    // Easter is never on a fixed day of March.
    EXPECT_FALSE(shows(page(2026, 3), QDate(2026, 3, 12), FestivalKind::Solar, "复活节"));
}

// The English interface names the same festivals on the same days, in English, each name whole.
TEST(MonthGrid, EnglishFestivalsFallOnTheDaysOfTheStandardOnes) {
    // Entries are paired by position, so the ASSERT ends the day at once when the sizes differ.
    // Kinds must match entry by entry, and every character of an English name must be ASCII, with
    // a code below 0x80.
    int named = 0;
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        const QList<Festival> standard = FestivalLists::standard().festivalsOn(day, table());
        const QList<Festival> english = FestivalLists::english().festivalsOn(day, table());
        ASSERT_EQ(english.size(), standard.size()) << day.toString(Qt::ISODate).toStdString();
        for (qsizetype i = 0; i < english.size(); ++i) {
            EXPECT_EQ(english.at(i).kind, standard.at(i).kind);
            for (const QChar c : english.at(i).name)
                ASSERT_LT(c.unicode(), 0x80) << english.at(i).name.toStdString();
        }
        named += int(english.size());
    }
    // More than 120 names over the year ensures the lists are not both empty, which would pass
    // every per-day check.
    EXPECT_GT(named, 120);
    EXPECT_TRUE(FestivalLists::english()
                    .festivalsOn(QDate(2026, 2, 17), table())
                    .contains(Festival{FestivalKind::Lunar, u("Spring Festival")}));
    EXPECT_TRUE(FestivalLists::english()
                    .festivalsOn(QDate(2026, 4, 5), table())
                    .contains(Festival{FestivalKind::Solar, u("Easter")}));
}

TEST(MonthGrid, WeeksRunMondayToSundayWithIsoNumbers) {
    // 1 January 2021 is a Friday. The first row therefore starts on Monday 28 December 2020, in
    // ISO week 53, and 1 January is its fifth cell (index 4). The last row ends on Sunday 31
    // January, which gives five rows.
    const MonthGrid january = page(2021, 1);
    ASSERT_EQ(january.weeks.size(), 5);
    EXPECT_EQ(january.weeks.front().days.front().date, QDate(2020, 12, 28));
    EXPECT_EQ(january.weeks.front().isoWeek, 53);
    EXPECT_EQ(january.weeks[1].isoWeek, 1);
    EXPECT_FALSE(january.weeks.front().days.front().inMonth);
    EXPECT_TRUE(january.weeks.front().days[4].inMonth);
    EXPECT_EQ(january.weeks.back().days.back().date, QDate(2021, 1, 31));
    // February 2021 starts on a Monday and fills exactly four weeks.
    EXPECT_EQ(page(2021, 2).weeks.size(), 4);
    // 1 March 2026 is a Sunday, so it sits alone at the end of the first row, and the 30th and
    // 31st spill into a sixth row.
    EXPECT_EQ(page(2026, 3).weeks.size(), 6);
}

TEST(MonthGrid, CellsCarryLunarTextTermsAndToday) {
    // Today is passed as 22 March. The first day of the lunar month shows the month's name, and
    // the next day shows its day.
    const MonthGrid march = page(2023, 3, QDate(2023, 3, 22));
    EXPECT_EQ(march.cell(QDate(2023, 3, 22))->lunarText, u("闰二月"));
    EXPECT_EQ(march.cell(QDate(2023, 3, 23))->lunarText, u("初二"));
    EXPECT_EQ(march.cell(QDate(2023, 3, 21))->solarTerm, u("春分"));
    EXPECT_TRUE(march.cell(QDate(2023, 3, 22))->today);
    EXPECT_FALSE(march.cell(QDate(2023, 3, 23))->today);
    // A term appears only on its own day, not on the day before.
    const MonthGrid december = page(2025, 12);
    EXPECT_EQ(december.cell(QDate(2025, 12, 21))->solarTerm, u("冬至"));
    EXPECT_TRUE(december.cell(QDate(2025, 12, 20))->solarTerm.isEmpty());
}

TEST(MonthGrid, CellsOutsideTheTableKeepTheirGregorianDays) {
    // Its cells carry no lunar date, yet the page is still built with its weeks.
    const MonthGrid far = page(2300, 6);
    ASSERT_FALSE(far.weeks.isEmpty());
    const DayCell* cell = far.cell(QDate(2300, 6, 15));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->lunar);
    EXPECT_TRUE(cell->lunarText.isEmpty());
    // Solar festivals depend only on the Gregorian date, so 1 June still shows one.
    EXPECT_TRUE(shows(far, QDate(2300, 6, 1), FestivalKind::Solar, "国际儿童节"));
}

} // namespace
} // namespace zk
