/*
 * Keeps folded note texts keyed by note id, each checked against a stamp, within a byte capacity,
 * and evicts them oldest-inserted first. find, insert, clear and size each hold the mutex.
 */
#include "panels/search/BodyTextCache.h"

#include <QMutexLocker>

namespace zk {

BodyTextCache::BodyTextCache(qsizetype capacity) : capacity_(capacity) {}

std::optional<QByteArray> BodyTextCache::find(const QString& noteId, const Stamp& stamp) const {
    const QMutexLocker lock(&mutex_);
    const auto found = entries_.constFind(noteId);
    // A stale stamp misses just as an absent id does.
    if (found == entries_.constEnd() || !(found->stamp == stamp)) {
        return std::nullopt;
    }
    return found->text;
}

void BodyTextCache::insert(const QString& noteId, const Stamp& stamp, const QByteArray& foldedText) {
    // A text larger than the whole capacity is not stored, and any older entry for that note
    // stays.
    if (foldedText.size() > capacity_) {
        return;
    }
    const QMutexLocker lock(&mutex_);
    if (const auto old = entries_.constFind(noteId); old != entries_.constEnd()) {
        bytes_ -= old->text.size();
        entries_.erase(old);
        std::erase(order_, noteId);
    }
    // Reads do not refresh order_, so the earliest inserted texts leave first until the new one
    // fits.
    while (bytes_ + foldedText.size() > capacity_ && !order_.empty()) {
        bytes_ -= entries_.take(order_.front()).text.size();
        order_.pop_front();
    }
    entries_.insert(noteId, Entry{stamp, foldedText});
    order_.push_back(noteId);
    bytes_ += foldedText.size();
}

void BodyTextCache::clear() {
    const QMutexLocker lock(&mutex_);
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

qsizetype BodyTextCache::size() const {
    const QMutexLocker lock(&mutex_);
    return entries_.size();
}

} // namespace zk
