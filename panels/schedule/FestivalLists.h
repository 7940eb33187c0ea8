#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>

namespace zk {

class LunarCalendar;

enum class FestivalKind { Lunar, Week, Solar };

struct Festival {
    FestivalKind kind;
    QString name;

    bool operator==(const Festival&) const = default;
};

// The three festival lists of the schedule page. Each entry is a key, "=" and names separated by blanks:
// - lunar: lunar month and day ("0815"); day 00 is the last day before the first day of the month, so
//   "0100" is New Year's Eve whether the twelfth month has 29 or 30 days. Leap months keep no festivals.
// - week: month, week of the month (1 to 4 as the n-th such weekday, 5 the last) and weekday (0 = Sunday).
// - solar: Gregorian month and day.
// Easter (复活节) is added on its Sunday of each year.
class FestivalLists {
public:
    // The lists the program ships with, and the same festivals named in English for the English interface.
    static const FestivalLists& standard();
    static const FestivalLists& english();

    // Entries in the form above, their names separated by `separator`; an entry without a well-formed key is
    // left out. `easterName` names Easter.
    FestivalLists(const QStringList& lunar, const QStringList& week, const QStringList& solar,
                  QString easterName = QString::fromUtf8("复活节"), QChar separator = QLatin1Char(' '));

    // Entries written as UTF-8 source text.
    static QStringList entriesOf(std::span<const char* const> entries);

    // Every festival of a day, lunar first, then week, then solar, each in list order. Lunar festivals need
    // the day's lunar date, so they are missing outside the calendar's table.
    QList<Festival> festivalsOn(const QDate& date, const LunarCalendar& calendar) const;

private:
    struct Entry {
        int month = 0;
        int day = 0; // day of the month; for week entries the week (1-5)
        int weekday = 0;
        QStringList names;
    };
    static QList<Entry> parse(const QStringList& entries, bool week, QChar separator);
    static void append(QList<Festival>& out, FestivalKind kind, const QStringList& names);

    QList<Entry> lunar_;
    QList<Entry> week_;
    QList<Entry> solar_;
    QString easterName_;
};

} // namespace zk
