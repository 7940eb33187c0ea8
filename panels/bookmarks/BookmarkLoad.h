#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace zk {

class BookmarkStore;

// How a load of the bookmark store went.
struct BookmarkLoadReport {
    // Empty when the store loaded; otherwise why it could not be read.
    QString failure;
    // Where the unreadable store was set aside; empty when it was not (or did not need to be).
    QString keptAs;
    // The unreadable store was set aside and an empty one now stands in its place.
    bool startedAfresh = false;
    // Lines that were skipped, and anything else worth telling the user about a store that did load.
    QStringList warnings;

    bool isClean() const { return failure.isEmpty() && warnings.isEmpty(); }
    // One message for the user, naming the file; empty when there is nothing to say.
    QString message(const QString& path) const;
};

// Loads the bookmark store from `path`. A store that cannot be read is renamed to a free
// "<name>.damaged<n>" beside it, never deleted, and an empty store takes its place, so that bookmarks and the
// history work again at once. When the damaged file cannot be set aside the store stays empty and refuses to
// save, which keeps the file untouched.
BookmarkLoadReport loadBookmarksOrStartAfresh(BookmarkStore& store, const QString& path);

} // namespace zk
