/*
 * Lays out one month as full Monday-to-Sunday weeks and fills each cell from the lunar calendar
 * and the festival lists at build time. The grid is therefore a snapshot, including which cell is
 * today, and has to be built again when today, the calendar or the festivals change; cell() looks
 * a day up in that snapshot.
 */
#include "panels/schedule/MonthGrid.h"

namespace zk {

MonthGrid MonthGrid::build(int year, int month, const QDate& today, const LunarCalendar& calendar,
                           const FestivalLists& festivals) {
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    const QDate first(year, month, 1);
    // An invalid year or month gives a grid with no weeks.
    if (!first.isValid())
        return grid;
    const QDate last = first.addMonths(1).addDays(-1);
    // Rows start on the Monday on or before the 1st: a month beginning on a Wednesday (dayOfWeek
    // 3) starts two days earlier. Rows go on while their Monday is not past the last day, which
    // gives four to six rows.
    for (QDate monday = first.addDays(1 - first.dayOfWeek()); monday <= last; monday = monday.addDays(7)) {
        WeekRow row;
        row.isoWeek = monday.weekNumber();
        for (int offset = 0; offset < 7; ++offset) {
            DayCell cell;
            cell.date = monday.addDays(offset);
            cell.inMonth = cell.date.month() == month;
            cell.today = cell.date == today;
            cell.lunar = calendar.lunarDate(cell.date);
            if (cell.lunar) {
                cell.lunarText = cell.lunar->day == 1
                                     ? LunarCalendar::monthName(cell.lunar->month, cell.lunar->leap)
                                     : LunarCalendar::dayName(cell.lunar->day);
            }
            cell.solarTerm = LunarCalendar::termName(calendar.solarTerm(cell.date));
            cell.festivals = festivals.festivalsOn(cell.date, calendar);
            row.days.append(cell);
        }
        grid.weeks.append(row);
    }
    return grid;
}

// A linear search whose pointer points into weeks, so it is only usable while the grid is not
// changed or destroyed.
const DayCell* MonthGrid::cell(const QDate& date) const {
    for (const WeekRow& row : weeks) {
        for (const DayCell& day : row.days) {
            if (day.date == date)
                return &day;
        }
    }
    return nullptr;
}

} // namespace zk
