#pragma once

#include "panels/schedule/FestivalLists.h"
#include "panels/schedule/LunarCalendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zk {

// What one day cell of the month page shows.
struct DayCell {
    QDate date;
    bool inMonth =
        false; // false for the days of the months before and after that fill the first and last week
    bool today = false;
    std::optional<LunarDate> lunar;
    // The month's name on its first day, otherwise the day's name ("闰四月", "初二"); empty outside the
    // table.
    QString lunarText;
    QString solarTerm; // empty on days without one
    QList<Festival> festivals;
};

// A row of the month page: Monday to Sunday, numbered by its ISO 8601 week.
struct WeekRow {
    int isoWeek = 0;
    QList<DayCell> days;
};

// The month page of the schedule: the weeks that hold days of the month, with everything each cell draws.
struct MonthGrid {
    int year = 0;
    int month = 0;
    QList<WeekRow> weeks;

    static MonthGrid build(int year, int month, const QDate& today, const LunarCalendar& calendar,
                           const FestivalLists& festivals);

    // The cell of a day, or nullptr when the page does not show it.
    const DayCell* cell(const QDate& date) const;
};

} // namespace zk
