#pragma once

#include "base/Result.h"
#include "store/KeyRing.h"
#include "store/NoteHistoryFile.h"
#include "store/VersionRetention.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

namespace zk {

class SettingsFile;

// The histories of a library's notes, as the note program and `zelkor` keep them: which save keeps the body
// it replaces, and when. One object serves a whole program run, so the time of each note's newest version is
// read from its history file once and then known.
class NoteHistory {
public:
    using Clock = std::function<QDateTime()>;

    NoteHistory(QString dataDir, KeyRing keys, RetentionRules rules = {}, Clock clock = {});

    // The rules the settings ask for (section "History": Spacing in minutes, AllDays, DailyDays, WeeklyDays,
    // KeepLast, CapMiB); a missing or unusable value keeps its default.
    static RetentionRules rulesFrom(const SettingsFile& settings);

    NoteHistoryFile file(const QString& noteId) const { return NoteHistoryFile(dataDir_, noteId, keys_); }
    const RetentionRules& rules() const { return rules_; }
    QDateTime now() const;

    // Whether a save of `noteId` now keeps the body it replaces: when its newest version is at least the
    // spacing old, or it has none. A history that cannot be read takes no versions (`zelkor check` names it).
    bool versionDue(const QString& noteId);
    // Keeps `version` (its time is now) and returns its number.
    Result<int> keep(const QString& noteId, NewVersion version);

private:
    QString dataDir_;
    KeyRing keys_;
    RetentionRules rules_;
    Clock clock_;
    QHash<QString, QDateTime> newest_;
};

} // namespace zk
