/*
 * Decides when a save keeps the body it replaces and stores it through NoteHistoryFile. versionDue
 * reads a note's list only on first use and caches its newest time in newest_. keep stamps the
 * version with now() and refreshes that cache on success, so later checks in the same run skip the
 * file.
 */
#include "store/NoteHistory.h"

#include "common/SettingsFile.h"

namespace zk {

NoteHistory::NoteHistory(QString dataDir, KeyRing keys, RetentionRules rules, Clock clock)
    : dataDir_(std::move(dataDir)), keys_(std::move(keys)), rules_(rules), clock_(std::move(clock)) {}

RetentionRules NoteHistory::rulesFrom(const SettingsFile& settings) {
    RetentionRules rules;
    const auto number = [&](const char* key, qint64 fallback, qint64 unit) -> qint64 {
        const Result<QString> text = settings.read(QStringLiteral("History"), QLatin1String(key));
        bool ok = false;
        const qint64 value = text ? text->toLongLong(&ok) : 0;
        // A negative or non-numeric value keeps the default; Spacing "15" gives 15 × 60 = 900
        // seconds.
        return ok && value >= 0 ? value * unit : fallback;
    };
    constexpr qint64 day = 24 * 3600;
    rules.spacingSeconds = number("Spacing", rules.spacingSeconds, 60);
    rules.allForSeconds = number("AllDays", rules.allForSeconds, day);
    rules.dailyForSeconds = number("DailyDays", rules.dailyForSeconds, day);
    rules.weeklyForSeconds = number("WeeklyDays", rules.weeklyForSeconds, day);
    // KeepLast is clamped at 10000 before it is narrowed to int.
    rules.keepLast = int(std::min<qint64>(number("KeepLast", rules.keepLast, 1), 10000));
    rules.capBytes = number("CapMiB", rules.capBytes, 1024 * 1024);
    return rules;
}

QDateTime NoteHistory::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}

bool NoteHistory::versionDue(const QString& noteId) {
    if (!newest_.contains(noteId)) {
        const Result<QList<NoteVersion>> versions = file(noteId).list();
        if (!versions) {
            return false;
        }
        // The list is newest first, so its first entry is the newest; an empty history caches an
        // invalid time, which makes the next check due at once.
        newest_.insert(noteId, versions->isEmpty() ? QDateTime() : versions->first().time);
    }
    const QDateTime newest = newest_.value(noteId);
    return !newest.isValid() || newest.secsTo(now()) >= rules_.spacingSeconds;
}

Result<int> NoteHistory::keep(const QString& noteId, NewVersion version) {
    version.time = now();
    Result<int> number = file(noteId).add(version, rules_);
    if (number) {
        newest_.insert(noteId, version.time);
    }
    return number;
}

} // namespace zk
