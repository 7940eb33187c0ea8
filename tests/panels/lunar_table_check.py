#!/usr/bin/python3
"""Compares every lunar month start of the generated table with python3-lunardate.

Usage: lunar_table_check.py TABLE. Exits 0 when they agree except for the listed cases, 77 (skipped) when
lunardate is not installed, 1 otherwise.
"""

import datetime
import sys

try:
    import lunardate
except ImportError:
    print("python3-lunardate is not installed; skipping")
    sys.exit(77)

FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2100, 12, 31)

# Months whose first day the two sources date differently: (lunar year, month, leap) -> (day in the table,
# day in lunardate, why).
EXPECTED = {
    (1914, 10, False): ("1914-11-18", "1914-11-17", "new moon 00:01:42 Beijing time; then dated by local time"),
    (1916, 1, False): ("1916-02-04", "1916-02-03", "new moon 00:05:15 Beijing time; then dated by local time"),
    (1920, 10, False): ("1920-11-11", "1920-11-10", "new moon 00:04:48 Beijing time; then dated by local time"),
    (1933, 6, False): ("1933-07-23", "1933-07-22", "new moon 00:03:01 Beijing time, within older tables' error"),
    (1954, 11, False): ("1954-11-25", "1954-11-26", "new moon 20:30 Beijing time: lunardate swaps two lengths"),
    (1956, 11, False): ("1956-12-02", "1956-12-03", "new moon 16:12 Beijing time: lunardate swaps two lengths"),
    (1978, 8, False): ("1978-09-03", "1978-09-02", "new moon 00:08:52 Beijing time, within older tables' error"),
}


def table_months(path):
    """(lunar year, month, leap) -> first day, from the table."""
    months = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#"):
                continue
            year, spring, leap, lengths, _terms = line.split()
            year, leap = int(year), int(leap)
            day = datetime.date(year, int(spring[:2]), int(spring[2:]))
            month = 1
            for index, length in enumerate(lengths):
                is_leap = leap != 0 and index == leap
                if index > 0 and not is_leap:
                    month += 1
                months[(year, month, is_leap)] = day
                day += datetime.timedelta(days=30 if length == "1" else 29)
    return months


def lunardate_months():
    months = {}
    for year in range(1900, 2100):
        for month in range(1, 13):
            for leap in (False, True):
                try:
                    months[(year, month, leap)] = lunardate.LunarDate(year, month, 1, leap).toSolarDate()
                except ValueError:
                    continue
    return months


def main(argv):
    ours = table_months(argv[1])
    theirs = lunardate_months()
    # lunardate ends with lunar year 2099: compare the months both know that start from 1901 on.
    keys = sorted(k for k in set(ours) | set(theirs)
                  if FIRST <= min(d for d in (ours.get(k), theirs.get(k)) if d) <= LAST)
    failures = []
    compared = 0
    for key in keys:
        if key[0] >= 2100 and key not in theirs:
            continue
        compared += 1
        ours_day, theirs_day = ours.get(key), theirs.get(key)
        expected = EXPECTED.get(key)
        if expected:
            if (str(ours_day), str(theirs_day)) != expected[:2]:
                failures.append(f"{key}: table {ours_day}, lunardate {theirs_day}, listed as {expected[:2]}")
        elif ours_day != theirs_day:
            failures.append(f"{key}: table {ours_day}, lunardate {theirs_day}")
    for failure in failures:
        print(failure)
    print(f"{compared} month starts compared, {len(EXPECTED)} listed differences, {len(failures)} failures")
    return 1 if failures or compared < 2400 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
