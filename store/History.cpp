#include "store/History.h"

#include "store/BookmarkStore.h"

#include <algorithm>

namespace zk {

Result<QString> recordOpenedNote(BookmarkStore& bookmarks, const QString& caption, const QString& notebookId,
                                 const QString& noteId) {
    Result<QString> key = bookmarks.addBookmark(caption, notebookId, noteId, QStringLiteral("$"));
    if (!key) {
        return key;
    }
    if (Status saved = bookmarks.saveBookmarks(); !saved) {
        return saved.error();
    }
    return key;
}

int historyBack(BookmarkStore& bookmarks) {
    if (bookmarks.tree().isEmpty() || bookmarks.historyPosition() < 2) {
        return 0;
    }
    const int position = std::max(1, bookmarks.historyPosition() - 1);
    bookmarks.setHistoryPosition(position);
    return position;
}

int historyForward(BookmarkStore& bookmarks) {
    const int count = bookmarks.historyCount();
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
    if (!target.isComplete()) {
        return {};
    }
    return notes.findById(target.noteId);
}

} // namespace zk
