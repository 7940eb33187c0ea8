#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <deque>
#include <optional>

namespace zk {

// Case-folded plain text of note bodies, kept in memory only, each entry valid for the note file size and
// modification time it was read at: a saved note has another time or size and is read again. Safe to use from
// several threads. Bounded: beyond `capacity` characters the oldest entries are dropped.
class BodyTextCache {
public:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const Stamp&) const = default;
    };

    explicit BodyTextCache(qsizetype capacity = 32 * 1024 * 1024);

    std::optional<QString> find(const QString& noteId, const Stamp& stamp) const;
    void insert(const QString& noteId, const Stamp& stamp, const QString& foldedText);
    void clear();
    qsizetype size() const;

private:
    struct Entry {
        Stamp stamp;
        QString text;
    };

    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
    std::deque<QString> order_; // note ids, oldest first
    qsizetype characters_ = 0;
    qsizetype capacity_;
};

} // namespace zk
