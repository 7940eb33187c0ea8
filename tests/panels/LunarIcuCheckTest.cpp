/*
 * Compares the first day of every lunar month from 1901 to 2100 between the app's table and ICU's
 * Chinese calendar, both in Beijing time. IcuMonthStarts and the test each map a month's first
 * Gregorian day to a key such as "L2". The two maps are then walked day by day. Every disagreement
 * must appear in kListed, in date order, with none missing and none extra.
 */
#include "panels/schedule/LunarCalendar.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

namespace zk {
namespace {

// ICU's Chinese calendar, an extra witness beside python3-lunardate: the first day of each lunar month
// whose start falls in 1901-2100, keyed by Gregorian day, as "year/month" with "L" before a leap month.
QMap<QDate, QString> IcuMonthStarts() {
    UErrorCode status = U_ZERO_ERROR;
    // Calendar::createInstance and the GregorianCalendar constructor below take ownership of the
    // time zones passed to them.
    std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("zh_CN@calendar=chinese"), status));
    icu::GregorianCalendar gregorian(icu::TimeZone::createTimeZone("Asia/Shanghai"), status);
    QMap<QDate, QString> starts;
    // The loop stops early once status fails, and the EXPECT after it reports the error name.
    for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31) && U_SUCCESS(status); day = day.addDays(1)) {
        gregorian.clear();
        // Noon keeps the moment well inside the day in Beijing time; the Gregorian month counts
        // from 0, hence the - 1.
        gregorian.set(day.year(), day.month() - 1, day.day(), 12, 0, 0);
        chinese->setTime(gregorian.getTime(status), status);
        // Only first days of lunar months are kept.
        if (chinese->get(UCAL_DATE, status) != 1)
            continue;
        const bool leap = chinese->get(UCAL_IS_LEAP_MONTH, status) != 0;
        starts.insert(day, QStringLiteral("%1%2")
                               .arg(leap ? QStringLiteral("L") : QString())
                               .arg(chinese->get(UCAL_MONTH, status) + 1));
    }
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return starts;
}

// Days on which the two disagree: the table's month starting there, ICU's ("-" for none), and why.
struct Difference {
    const char* day;
    const char* table;
    const char* icu;
    const char* why;
};
// Each moved new moon or leap month shows up as a pair of consecutive days; the entries must stay
// in date order because the whole list is compared as one string.
constexpr Difference kListed[] = {
    {"1914-11-17", "-", "10", "before 1929 ICU dates by Beijing local mean time, 14 minutes behind UTC+8"},
    {"1914-11-18", "10", "-", "new moon 00:01:42 Beijing time"},
    {"1916-02-03", "-", "1", "local mean time again"},
    {"1916-02-04", "1", "-", "new moon 00:05:15"},
    {"1917-03-23", "L2", "3",
     "grain rain at 00:17:30 (00:03 local), which ICU puts before midnight, moves the leap month"},
    {"1917-04-21", "3", "L3", "the same leap month"},
    {"1920-11-10", "-", "10", "local mean time"},
    {"1920-11-11", "10", "-", "new moon 00:04:48"},
    {"1922-06-25", "L5", "6",
     "great heat at 00:19:53 (00:06 local), which ICU puts before midnight, moves the leap month"},
    {"1922-07-24", "6", "L6", "the same leap month"},
    {"1954-02-03", "1", "-", "new moon 23:55:23, which ICU puts after midnight"},
    {"1954-02-04", "-", "1", "the same new moon"},
    {"1955-02-22", "2", "-", "new moon 23:54:16"},
    {"1955-02-23", "-", "2", "the same new moon"},
    {"1987-07-26", "L6", "7",
     "end of heat at 00:09:56, which ICU puts before midnight, moves the leap month"},
    {"1987-08-24", "7", "L7", "the same leap month"},
    {"1999-01-17", "12", "-", "new moon 23:46:05"},
    {"1999-01-18", "-", "12", "the same new moon"},
    {"2012-08-17", "7", "-", "new moon 23:54:24"},
    {"2012-08-18", "-", "7", "the same new moon"},
    {"2018-11-07", "-", "10", "new moon 00:02:03, which ICU puts before midnight"},
    {"2018-11-08", "10", "-", "the same new moon"},
    {"2027-02-06", "1", "-", "new moon 23:56:02: Spring Festival 2027"},
    {"2027-02-07", "-", "1", "the same new moon"},
    {"2030-02-02", "-", "1", "new moon 00:07:23: Spring Festival 2030"},
    {"2030-02-03", "1", "-", "the same new moon"},
    {"2057-09-28", "9", "-", "new moon 23:59:49"},
    {"2057-09-29", "-", "9", "the same new moon"},
    {"2070-03-12", "2", "-", "new moon 23:51:39"},
    {"2070-03-13", "-", "2", "the same new moon"},
};

TEST(LunarIcuCheck, MonthStartsAgreeExceptTheListedCases) {
    const Result<LunarCalendar> table =
        LunarCalendar::load(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/lunar/LunarTable.txt"));
    ASSERT_TRUE(table) << table.error().text().toStdString();
    QMap<QDate, QString> ours;
    for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
        const std::optional<LunarDate> lunar = table->lunarDate(day);
        ASSERT_TRUE(lunar);
        if (lunar->day == 1)
            ours.insert(
                day,
                QStringLiteral("%1%2").arg(lunar->leap ? QStringLiteral("L") : QString()).arg(lunar->month));
    }
    const QMap<QDate, QString> icu = IcuMonthStarts();
    QStringList found;
    for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
        // A day that starts no month in a map reads as "-", matching the notation of kListed.
        const QString mine = ours.value(day, QStringLiteral("-"));
        const QString theirs = icu.value(day, QStringLiteral("-"));
        if (mine != theirs)
            found << day.toString(Qt::ISODate) + QLatin1Char(' ') + mine + QLatin1Char(' ') + theirs;
    }
    QStringList listed;
    for (const Difference& difference : kListed)
        listed << QString::fromLatin1(difference.day) + QLatin1Char(' ') + QLatin1String(difference.table) +
                      QLatin1Char(' ') + QLatin1String(difference.icu);
    // Comparing the joined strings prints both complete lists when they differ.
    EXPECT_EQ(found.join(QLatin1Char('\n')).toStdString(), listed.join(QLatin1Char('\n')).toStdString());
}

} // namespace
} // namespace zk
