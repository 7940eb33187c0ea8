#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zk {

class AppPaths;

// A day of the Chinese lunar calendar. `year` is the Gregorian year in which that lunar year's first month
// begins; `leap` marks the leap month that follows the month of the same number.
struct LunarDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 30
    bool leap = false;

    bool operator==(const LunarDate&) const = default;
};

// Gregorian and lunar dates and the 24 solar terms, read from the table that tools/lunar generates from an
// ephemeris (new moons and terms dated in Beijing time). The table covers whole lunar years, so every day
// from its first Spring Festival to the day before its last lunar year ends has a lunar date.
class LunarCalendar {
public:
    // An empty calendar: no day has a lunar date or a term (used when the table cannot be read).
    LunarCalendar() = default;
    // Reads the table; a missing, unreadable or inconsistent table fails with the file and line named.
    static Result<LunarCalendar> load(const QString& path);
    static Result<LunarCalendar> parse(const QByteArray& text, const QString& source);
    // Where the program folder keeps the table.
    static QString tablePath(const AppPaths& paths);

    // The days the table covers; invalid for an empty calendar.
    QDate firstDay() const;
    QDate lastDay() const;

    // The lunar date of a day; none outside the table.
    std::optional<LunarDate> lunarDate(const QDate& date) const;
    // The Gregorian day of a lunar date; an invalid date when there is no such day (no leap month of that
    // number that year, day 30 of a 29-day month, outside the table).
    QDate gregorian(const LunarDate& date) const;
    // The leap month of a lunar year, 0 when it has none or the year is outside the table.
    int leapMonth(int lunarYear) const;
    // 29 or 30; 0 for a month that does not exist.
    int monthLength(int lunarYear, int month, bool leap) const;

    // The solar term (0 = minor cold in early January to 23 = winter solstice) that falls on a day, or -1.
    int solarTerm(const QDate& date) const;
    // The day of term `index` in a Gregorian year; invalid outside the table.
    QDate solarTermDay(int year, int index) const;

    static QString termName(int index);
    // "正月" to "腊月", "闰" before a leap month.
    static QString monthName(int month, bool leap);
    // "初一" to "三十".
    static QString dayName(int day);
    // The stem-branch name of a lunar year and its animal, as "丙午年 马".
    static QString yearName(int lunarYear);

private:
    struct Year {
        int year = 0;
        int leap = 0;
        QList<qint64> monthStarts; // Julian day numbers of each month's first day and of the next year's
        std::array<int, 24> termDays{};
    };

    const Year* yearOf(int gregorianYear) const;
    const Year* lunarYearHolding(qint64 julianDay) const;

    QList<Year> years_;
};

} // namespace zk
