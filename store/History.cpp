/*
 * Keeps the history of opened notes inside the bookmark store, as entries numbered from 1 to
 * historyCount plus a position. Entries are matched to a note by notebook id and note id together.
 * recordOpenedNote and followRenamedNote save the store after changing it. The stepping helpers
 * only move the position and leave saving to the caller.
 */
#include "store/History.h"

#include "store/BookmarkStore.h"

#include <algorithm>

namespace zk {

namespace {

// The history entries that lead to the note, oldest first.
QModelIndexList entriesOf(const BookmarkStore& bookmarks, const QString& notebookId, const QString& noteId) {
    QModelIndexList entries;
    // History entries are numbered from 1, so the loop includes historyCount.
    for (int n = 1; n <= bookmarks.historyCount(); ++n) {
        const QModelIndex entry = bookmarks.historyEntry(n);
        const BookmarkTarget target = bookmarks.target(entry);
        if (target.notebookId == notebookId && target.noteId == noteId) {
            entries.append(entry);
        }
    }
    return entries;
}

} // namespace

Result<QString> recordOpenedNote(BookmarkStore& bookmarks, const QString& caption, const QString& notebookId,
                                 const QString& noteId) {
    // A note opened again moves up to the newest place instead of standing in the list twice.
    if (const QModelIndexList earlier = entriesOf(bookmarks, notebookId, noteId); !earlier.isEmpty()) {
        if (Status removed = bookmarks.removeBookmarks(earlier); !removed) {
            return removed.error();
        }
    }
    // The earlier entries of the note are removed first, so this one lands as the only and newest
    // entry for it.
    Result<QString> key = bookmarks.addBookmark(caption, notebookId, noteId, QStringLiteral("$"));
    if (!key) {
        return key;
    }
    if (Status saved = bookmarks.saveBookmarks(); !saved) {
        return saved.error();
    }
    return key;
}

Status followRenamedNote(BookmarkStore& bookmarks, const QString& notebookId, const QString& noteId,
                         const QString& caption) {
    bool renamed = false;
    for (const QModelIndex& entry : entriesOf(bookmarks, notebookId, noteId)) {
        // Only entries whose caption differs are renamed, and the store is saved only when at
        // least one rename took.
        if (bookmarks.tree().record(entry).caption != caption && bookmarks.tree().rename(entry, caption)) {
            renamed = true;
        }
    }
    return renamed ? bookmarks.saveBookmarks() : Status();
}

int historyBack(BookmarkStore& bookmarks) {
    // There is nothing older than position 1: position 3 steps to 2, and position 1 gives 0.
    if (bookmarks.tree().isEmpty() || bookmarks.historyPosition() < 2) {
        return 0;
    }
    const int position = std::max(1, bookmarks.historyPosition() - 1);
    bookmarks.setHistoryPosition(position);
    return position;
}

int historyForward(BookmarkStore& bookmarks) {
    const int count = bookmarks.historyCount();
    // Forward stops at the last entry: with 5 entries, position 5 gives 0 and position 2 steps to
    // 3.
    if (bookmarks.tree().isEmpty() || bookmarks.historyPosition() < 0 ||
        bookmarks.historyPosition() >= count) {
        return 0;
    }
    const int position = std::min(count, bookmarks.historyPosition() + 1);
    bookmarks.setHistoryPosition(position);
    return position;
}

QModelIndex openHistoryEntry(const BookmarkStore& bookmarks, int n, const NoteTreeModel& notes) {
    const BookmarkTarget target = bookmarks.target(bookmarks.historyEntry(n));
    // An incomplete target gives an invalid index. The entry's notebook id is not compared, so the
    // note id is looked up in whichever tree is open.
    if (!target.isComplete()) {
        return {};
    }
    return notes.findById(target.noteId);
}

} // namespace zk
