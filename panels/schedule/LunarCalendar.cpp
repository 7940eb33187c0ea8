/*
 * Converts between Gregorian dates and lunar dates with a text table of one line per lunar year,
 * and names lunar months, days, years and the 24 solar terms. parse checks each line and turns it
 * into a Year holding its leap month, the Julian day each month starts on plus one past its end,
 * and the Gregorian day of each solar term; successive lines must cover successive years without a
 * gap. Lookups search these month starts, by Gregorian year through yearOf, which indexes directly
 * because the years are contiguous, or by Julian day through lunarYearHolding. Days outside the
 * table give nullopt, an invalid date, 0 or -1.
 */
#include "panels/schedule/LunarCalendar.h"

#include "common/AppPaths.h"

#include <QFile>
#include <algorithm>
#include <utility>

namespace zk {

namespace {

constexpr const char* kTermNames[24] = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至",
};
constexpr const char* kMonthNames[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "冬月", "腊月"};
constexpr const char* kDigits[11] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
constexpr const char* kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char* kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                       "午", "未", "申", "酉", "戌", "亥"};
constexpr const char* kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The month number and leap mark of the month at `index` of a lunar year whose leap month is `leap`.
std::pair<int, bool> monthAt(int index, int leap) {
    // A leap month follows the regular month of its number: with leap 4, indexes 0-3 are months
    // 1-4, index 4 is leap 4, and index 5 onward is month index, up to 12 at index 12.
    if (leap == 0 || index < leap)
        return {index + 1, false};
    if (index == leap)
        return {leap, true};
    return {index, false};
}

// The index in its year of a month, or -1 when the year has no such month.
int indexOf(int month, bool leap, int yearLeap) {
    if (month < 1 || month > 12)
        return -1;
    if (leap)
        return month == yearLeap ? month : -1;
    // The inverse of monthAt: with yearLeap 4, month 3 is at index 2, leap 4 at index 4, and month
    // 5 at index 5, since the leap month comes before it.
    return yearLeap != 0 && month > yearLeap ? month : month - 1;
}

bool allDigits(const QByteArray& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) -> bool { return c >= '0' && c <= '9'; });
}

} // namespace

QString LunarCalendar::tablePath(const AppPaths& paths) {
    return paths.systemDir() + QStringLiteral("LunarTable.txt");
}

Result<LunarCalendar> LunarCalendar::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<LunarCalendar>::fail(
            QStringLiteral("The lunar calendar table cannot be read: %1.").arg(file.errorString()), path);
    return parse(file.readAll(), path);
}

Result<LunarCalendar> LunarCalendar::parse(const QByteArray& text, const QString& source) {
    LunarCalendar calendar;
    // trimmed() below also removes the carriage return of a line ending in \r\n.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QByteArray line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Messages count lines from 1.
        const auto fail = [&](const QString& what) -> Result<LunarCalendar> {
            return Result<LunarCalendar>::fail(
                QStringLiteral("Line %1 of the lunar calendar table %2.").arg(number + 1).arg(what), source);
        };
        // simplified() turns runs of blanks and tabs into single spaces, so the fields split on
        // one space.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 5 || !std::all_of(fields.begin(), fields.end(), allDigits))
            return fail(QStringLiteral("does not hold five numeric fields"));
        Year year;
        year.year = fields[0].toInt();
        year.leap = fields[2].toInt();
        // Fields are the year, the Gregorian MMDD of the first lunar day, the leap month, the
        // month lengths and the term days; an invalid date or an MMDD not four digits long rejects
        // the line.
        const QDate spring(year.year, fields[1].left(2).toInt(), fields[1].mid(2).toInt());
        const QByteArray& lengths = fields[3];
        if (fields[1].size() != 4 || !spring.isValid())
            return fail(QStringLiteral("has no valid first day"));
        // One digit per month, 1 for 30 days and 0 for 29, with 13 digits exactly when a leap
        // month is given.
        if (year.leap > 12 || lengths.size() != (year.leap == 0 ? 12 : 13) ||
            lengths.count('0') + lengths.count('1') != lengths.size())
            return fail(QStringLiteral("has month lengths that do not fit its leap month"));
        if (!calendar.years_.isEmpty()) {
            const Year& previous = calendar.years_.back();
            // Each year must start on the day its predecessor ends, which keeps the years
            // contiguous for yearOf and the month starts gapless.
            if (year.year != previous.year + 1 || previous.monthStarts.back() != spring.toJulianDay())
                return fail(QStringLiteral("does not continue the year before it"));
        }
        qint64 day = spring.toJulianDay();
        for (char length : lengths) {
            year.monthStarts.append(day);
            day += length == '1' ? 30 : 29;
        }
        // The extra start is one past the year's last day; it gives the last month its length and
        // bounds the lookups.
        year.monthStarts.append(day);
        // 24 two-digit Gregorian days, two terms per month, term t falling in month t / 2 + 1.
        if (fields[4].size() != 48)
            return fail(QStringLiteral("does not hold 24 solar term days"));
        for (int term = 0; term < 24; ++term) {
            year.termDays[term] = fields[4].mid(term * 2, 2).toInt();
            if (!QDate(year.year, term / 2 + 1, year.termDays[term]).isValid())
                return fail(QStringLiteral("has an invalid solar term day"));
        }
        calendar.years_.append(std::move(year));
    }
    if (calendar.years_.isEmpty())
        return Result<LunarCalendar>::fail(QStringLiteral("The lunar calendar table holds no years."),
                                           source);
    return calendar;
}

QDate LunarCalendar::firstDay() const {
    if (years_.isEmpty())
        return {};
    return QDate::fromJulianDay(years_.front().monthStarts.front());
}

QDate LunarCalendar::lastDay() const {
    if (years_.isEmpty())
        return {};
    // The last stored start is one past the end, so the last day is the one before it.
    return QDate::fromJulianDay(years_.back().monthStarts.back() - 1);
}

const LunarCalendar::Year* LunarCalendar::yearOf(int gregorianYear) const {
    if (years_.isEmpty())
        return nullptr;
    const qsizetype index = gregorianYear - years_.front().year;
    // With a table starting at 1900, 2024 is at index 124.
    return index >= 0 && index < years_.size() ? &years_[index] : nullptr;
}

const LunarCalendar::Year* LunarCalendar::lunarYearHolding(qint64 julianDay) const {
    // upper_bound finds the first year starting after the day; the one before it is the last
    // starting on or before it, and the end check rejects days past the table.
    const auto after =
        std::upper_bound(years_.begin(), years_.end(), julianDay,
                         [](qint64 day, const Year& year) -> bool { return day < year.monthStarts.front(); });
    if (after == years_.begin())
        return nullptr;
    const Year& year = *(after - 1);
    return julianDay < year.monthStarts.back() ? &year : nullptr;
}

std::optional<LunarDate> LunarCalendar::lunarDate(const QDate& date) const {
    const qint64 day = date.toJulianDay();
    const Year* year = date.isValid() ? lunarYearHolding(day) : nullptr;
    if (!year)
        return std::nullopt;
    // The start list ends with the year's end, so a day inside the year always has a later entry
    // and index lands on a real month; a month's first day is found as its own start, giving day
    // 1.
    const auto next = std::upper_bound(year->monthStarts.begin(), year->monthStarts.end(), day);
    const int index = int(next - year->monthStarts.begin()) - 1;
    const auto [month, leap] = monthAt(index, year->leap);
    return LunarDate{year->year, month, int(day - year->monthStarts[index]) + 1, leap};
}

QDate LunarCalendar::gregorian(const LunarDate& date) const {
    // monthLength is 0 when the year or the month is missing, so passing the day check also means
    // year below is non-null and the index valid.
    const int length = monthLength(date.year, date.month, date.leap);
    if (date.day < 1 || date.day > length)
        return {};
    const Year* year = yearOf(date.year);
    return QDate::fromJulianDay(year->monthStarts[indexOf(date.month, date.leap, year->leap)] + date.day - 1);
}

int LunarCalendar::leapMonth(int lunarYear) const {
    const Year* year = yearOf(lunarYear);
    return year ? year->leap : 0;
}

int LunarCalendar::monthLength(int lunarYear, int month, bool leap) const {
    const Year* year = yearOf(lunarYear);
    const int index = year ? indexOf(month, leap, year->leap) : -1;
    if (index < 0)
        return 0;
    // The next start exists for every month because of the end entry.
    return int(year->monthStarts[index + 1] - year->monthStarts[index]);
}

int LunarCalendar::solarTerm(const QDate& date) const {
    const Year* year = date.isValid() ? yearOf(date.year()) : nullptr;
    if (!year)
        return -1;
    // Only the two terms of the date's month are checked: for March, terms 4 and 5.
    for (int term = (date.month() - 1) * 2; term < date.month() * 2; ++term) {
        if (year->termDays[term] == date.day())
            return term;
    }
    return -1;
}

QDate LunarCalendar::solarTermDay(int year, int index) const {
    const Year* entry = yearOf(year);
    if (!entry || index < 0 || index >= 24)
        return {};
    return QDate(year, index / 2 + 1, entry->termDays[index]);
}

QString LunarCalendar::termName(int index) {
    return index >= 0 && index < 24 ? utf8(kTermNames[index]) : QString();
}

QString LunarCalendar::monthName(int month, bool leap) {
    if (month < 1 || month > 12)
        return {};
    return (leap ? utf8("闰") : QString()) + utf8(kMonthNames[month - 1]);
}

QString LunarCalendar::dayName(int day) {
    if (day < 1 || day > 30)
        return {};
    // Days 1-10, 11-19 and 21-29 each take their own prefix before a digit; 20 and 30 have whole
    // forms of their own.
    if (day <= 10)
        return utf8("初") + utf8(kDigits[day]);
    if (day < 20)
        return utf8("十") + utf8(kDigits[day - 10]);
    if (day == 20)
        return utf8("二十");
    if (day < 30)
        return utf8("廿") + utf8(kDigits[day - 20]);
    return utf8("三十");
}

QString LunarCalendar::yearName(int lunarYear) {
    // Year 4 is index 0 of the sixty-year cycle; adding 60 keeps years before it non-negative. For
    // 2024, (2024 - 4) % 60 = 40, so stem 40 % 10 = 0 and branch and animal 40 % 12 = 4.
    const int cycle = ((lunarYear - 4) % 60 + 60) % 60;
    return utf8(kStems[cycle % 10]) + utf8(kBranches[cycle % 12]) + utf8("年 ") + utf8(kAnimals[cycle % 12]);
}

} // namespace zk
