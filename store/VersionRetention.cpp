/*
 * Decides which versions of a note survive. Versions are sorted newest first, each is marked kept
 * if any age or count rule covers it, and then the oldest kept versions are dropped until the
 * total size fits the cap. The newest version is never dropped by the cap.
 */
#include "store/VersionRetention.h"

#include <algorithm>

namespace zk {

namespace {

constexpr qint64 kDay = 24 * 3600;

qint64 dayOf(const QDateTime& time) {
    const qint64 seconds = time.toSecsSinceEpoch();
    // Floor division for times before the epoch: -1 second gives (-1 - 86400 + 1) / 86400 = -1,
    // not day 0.
    return seconds >= 0 ? seconds / kDay : (seconds - kDay + 1) / kDay;
}

} // namespace

QSet<int> versionsToKeep(QList<RetainedVersion> versions, const QDateTime& now, const RetentionRules& rules) {
    std::sort(versions.begin(), versions.end(),
              [](const RetainedVersion& a, const RetainedVersion& b) -> bool {
                  // Newest first; versions with equal times put the higher number first.
                  return a.time != b.time ? a.time > b.time : a.number > b.number;
              });
    QSet<int> kept;
    QSet<qint64> daysTaken;
    QSet<qint64> weeksTaken;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const RetainedVersion& version = versions.at(i);
        const qint64 age = version.time.secsTo(now);
        const qint64 day = dayOf(version.time);
        // Newest first: the first version met in a day or week is the newest of it.
        const bool newestOfDay = !daysTaken.contains(day);
        const bool newestOfWeek = !weeksTaken.contains(day / 7);
        daysTaken.insert(day);
        weeksTaken.insert(day / 7);
        // `i < keepLast` counts positions in the sorted list, so it keeps the `keepLast` newest.
        if (i < rules.keepLast || age <= rules.allForSeconds ||
            (age <= rules.dailyForSeconds && newestOfDay) ||
            (age <= rules.weeklyForSeconds && newestOfWeek)) {
            kept.insert(version.number);
        }
    }
    qint64 total = 0;
    for (const RetainedVersion& version : std::as_const(versions)) {
        if (kept.contains(version.number)) {
            total += version.bytes;
        }
    }
    // `i > 0` spares the newest version. For example, with kept sizes 60, 30, 40 (newest first)
    // and a cap of 100, the total is 130; removing the 40 brings it to 90 and the loop stops.
    for (qsizetype i = versions.size() - 1; i > 0 && total > rules.capBytes; --i) {
        if (kept.remove(versions.at(i).number)) {
            total -= versions.at(i).bytes;
        }
    }
    return kept;
}

} // namespace zk
