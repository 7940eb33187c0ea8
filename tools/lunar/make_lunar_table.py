#!/usr/bin/python3
"""Writes the lunar calendar table of the schedule page.

New moons and the 24 solar terms come from the ephemeris of python3-ephem and are dated in Beijing time
(UTC+8). Months are numbered by the national rules: the month that holds the winter solstice is month 11;
when 13 months lie between two months 11, the first of them without a principal term is the leap month and
takes the number of the month before it.

Usage: make_lunar_table.py OUTPUT            write the table (see docs/formats.md)
       make_lunar_table.py --compare TABLE   exit 1 unless TABLE is what this tool writes (77: no ephem)
       make_lunar_table.py --near-midnight M list new moons and terms within M minutes of Beijing midnight
"""

import datetime
import math
import sys

try:
    import ephem
except ImportError:
    print("python3-ephem is not installed")
    sys.exit(77)

FIRST_YEAR = 1900
LAST_YEAR = 2101
BEIJING = datetime.timedelta(hours=8)
RATE = 2 * math.pi / 365.2422  # the sun's mean motion in radians per day

# Term k of a Gregorian year (0 = minor cold, early January) lies at this ecliptic longitude in degrees.
def term_longitude(k):
    return (285 + 15 * k) % 360


def sun_longitude(when):
    sun = ephem.Sun(when)
    place = ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when)
    return float(ephem.Ecliptic(place, epoch=when).lon)


def term_time(year, k):
    """The moment (an ephem date, UT) the sun reaches term k of the year."""
    target = math.radians(term_longitude(k))
    when = ephem.Date(datetime.datetime(year, 1, 6) + datetime.timedelta(days=15.22 * k))
    for _ in range(20):
        gap = (target - sun_longitude(when) + math.pi) % (2 * math.pi) - math.pi
        when = ephem.Date(when + gap / RATE)
        if abs(gap) < 1e-9:
            break
    return when


def beijing(when):
    return ephem.Date(when).datetime() + BEIJING


def beijing_day(when):
    return beijing(when).date()


def new_moons(start, end):
    moons = []
    when = ephem.next_new_moon(start)
    while when < end:
        moons.append(when)
        when = ephem.next_new_moon(when + 1)
    return moons


class Months:
    """Lunar months between the two ends, each as (first day, number, leap)."""

    def __init__(self):
        first = ephem.Date(datetime.datetime(FIRST_YEAR - 2, 10, 1))
        last = ephem.Date(datetime.datetime(LAST_YEAR + 3, 3, 1))
        self.starts = [beijing_day(m) for m in new_moons(first, last)]
        self.terms = {}
        for year in range(FIRST_YEAR - 2, LAST_YEAR + 3):
            for k in range(24):
                self.terms[(year, k)] = beijing_day(term_time(year, k))
        self.principal = sorted(self.terms[(year, k)] for (year, k) in self.terms if k % 2 == 1)
        self.months = self._number()

    def _month_holding(self, day):
        index = max(i for i, start in enumerate(self.starts) if start <= day)
        return index

    def _has_principal(self, index):
        begin, end = self.starts[index], self.starts[index + 1]
        return any(begin <= day < end for day in self.principal)

    def _number(self):
        months = []
        for year in range(FIRST_YEAR - 1, LAST_YEAR + 3):
            first = self._month_holding(self.terms[(year - 1, 23)])
            last = self._month_holding(self.terms[(year, 23)])
            leap_pending = last - first == 13
            number = 11
            months.append((self.starts[first], 11, False))
            for index in range(first + 1, last):
                if leap_pending and not self._has_principal(index):
                    leap_pending = False
                    months.append((self.starts[index], number, True))
                    continue
                number = number % 12 + 1
                months.append((self.starts[index], number, False))
        return months

    def year_line(self, year):
        """One line: year, Spring Festival, leap month, month lengths and the 24 term days of the year."""
        starts = [m[0] for m in self.months]
        first = next(i for i, m in enumerate(self.months) if m[1] == 1 and not m[2] and m[0].year == year)
        following = next(i for i in range(first + 1, len(self.months))
                         if self.months[i][1] == 1 and not self.months[i][2])
        lengths = ""
        leap = 0
        for i in range(first, following):
            days = (starts[i + 1] - starts[i]).days
            if days not in (29, 30):
                raise SystemExit(f"month of {days} days at {starts[i]}")
            lengths += "1" if days == 30 else "0"
            if self.months[i][2]:
                leap = self.months[i][1]
        spring = self.months[first][0]
        term_days = ""
        for k in range(24):
            day = self.terms[(year, k)]
            if day.year != year or day.month != k // 2 + 1:
                raise SystemExit(f"term {k} of {year} falls on {day}")
            term_days += f"{day.day:02d}"
        return f"{year} {spring.month:02d}{spring.day:02d} {leap:02d} {lengths} {term_days}"


def near_midnight(minutes):
    margin = datetime.timedelta(minutes=minutes)
    first = ephem.Date(datetime.datetime(FIRST_YEAR, 1, 1))
    last = ephem.Date(datetime.datetime(LAST_YEAR, 12, 31))

    def report(kind, when):
        moment = beijing(when)
        midnight = datetime.datetime.combine(moment.date(), datetime.time())
        gap = min(moment - midnight, midnight + datetime.timedelta(days=1) - moment)
        if gap < margin:
            print(f"{kind} {moment:%Y-%m-%d %H:%M:%S} +08")

    for when in new_moons(first, last):
        report("new-moon", when)
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        for k in range(24):
            report(f"term-{k:02d}", term_time(year, k))


def table_text():
    months = Months()
    lines = ["# Lunar calendar 1900-2101, Beijing time; written by tools/lunar/make_lunar_table.py.",
             "# year, Spring Festival (mmdd), leap month (00 none), month lengths from month 1 (1 = 30 days,",
             "# 0 = 29; a leap month follows its namesake), days of the 24 solar terms from minor cold."]
    lines += [months.year_line(year) for year in range(FIRST_YEAR, LAST_YEAR + 1)]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) == 3 and argv[1] == "--near-midnight":
        near_midnight(float(argv[2]))
        return 0
    if len(argv) == 3 and argv[1] == "--compare":
        with open(argv[2], encoding="utf-8") as table:
            same = table.read() == table_text()
        print("the table is what the generator writes" if same else f"{argv[2]} differs from the generator's output")
        return 0 if same else 1
    if len(argv) != 2:
        raise SystemExit(__doc__)
    with open(argv[1], "w", encoding="utf-8") as out:
        out.write(table_text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
