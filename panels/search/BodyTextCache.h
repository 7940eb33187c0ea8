#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <deque>
#include <optional>

namespace zk {

// Case-folded plain text of note bodies, kept in memory (and, encrypted, in BodyTextCacheFile), each entry
// valid for the note file size and modification time it was read at: a saved note has another time or size
// and is read again. Safe to use from several threads. Bounded: beyond `capacity` characters the oldest
// entries are dropped.
class BodyTextCache {
public:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const Stamp&) const = default;
    };

    struct Item {
        QString noteId;
        Stamp stamp;
        QString text;
    };

    explicit BodyTextCache(qsizetype capacity = 32 * 1024 * 1024);

    std::optional<QString> find(const QString& noteId, const Stamp& stamp) const;
    void insert(const QString& noteId, const Stamp& stamp, const QString& foldedText);
    void clear();
    qsizetype size() const;
    // Every entry, oldest first.
    QList<Item> items() const;
    // Grows with every change, so a keeper of the cache can tell whether it has anything new to write.
    quint64 revision() const;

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
    quint64 revision_ = 0;
};

} // namespace zk
