#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>

namespace zk {

// How long the versions of a note are kept. Every version younger than `allFor` stays; of older ones the
// newest of each day stays until `dailyFor`, the newest of each week until `weeklyFor`; the `keepLast` newest
// stay whatever their age. When the kept versions together exceed `capBytes`, the oldest go first, down to
// the newest one, which always stays: a cap that could remove every version would make the history useless
// just when a note grew large.
struct RetentionRules {
    qint64 allForSeconds = 24 * 3600;
    qint64 dailyForSeconds = 30 * 24 * 3600;
    qint64 weeklyForSeconds = 365 * 24 * 3600;
    int keepLast = 10;
    qint64 capBytes = 256LL * 1024 * 1024;
    // While a note is being edited, a save keeps a version only when the newest is at least this old.
    qint64 spacingSeconds = 10 * 60;
};

// What retention needs to know of one version.
struct RetainedVersion {
    int number = 0;
    QDateTime time;
    qint64 bytes = 0;
};

// The numbers of the versions `rules` keep at `now`. Days and weeks are counted in UTC from the epoch, so a
// version that stands for its day keeps standing for it as time goes on.
QSet<int> versionsToKeep(QList<RetainedVersion> versions, const QDateTime& now, const RetentionRules& rules);

} // namespace zk
