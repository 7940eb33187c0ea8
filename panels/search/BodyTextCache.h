#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <deque>
#include <optional>

namespace zk {

// Case-folded plain text of note bodies as UTF-8, kept in memory, each entry valid for the note file size and
// modification time it was read at: a saved note has another time or size and is read again. UTF-8 halves the
// memory of Latin text and is searched as it is (a UTF-8 word found in UTF-8 text always starts on a
// character). Safe to use from several threads. Bounded: beyond `capacity` bytes the oldest entries are
// dropped.
class BodyTextCache {
public:
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
        bool operator==(const Stamp&) const = default;
    };

    explicit BodyTextCache(qsizetype capacity = 64 * 1024 * 1024);

    std::optional<QByteArray> find(const QString& noteId, const Stamp& stamp) const;
    void insert(const QString& noteId, const Stamp& stamp, const QByteArray& foldedText);
    void clear();
    qsizetype size() const;

private:
    struct Entry {
        Stamp stamp;
        QByteArray text;
    };

    mutable QMutex mutex_;
    QHash<QString, Entry> entries_;
    std::deque<QString> order_; // note ids, oldest first
    qsizetype bytes_ = 0;
    qsizetype capacity_;
};

} // namespace zk
