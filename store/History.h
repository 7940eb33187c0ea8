#pragma once

#include <QModelIndex>

namespace zk {

class BookmarkStore;
class NoteTreeModel;

// Stepping through the history of opened notes. Each returns the 1-based entry to open and moves the store's
// history position to it, or returns 0 and changes nothing when there is no step to take.
int HistoryBack(BookmarkStore& bookmarks);
int HistoryForward(BookmarkStore& bookmarks);

// The note of the n-th history entry in the open note tree (the first match in tree order), or an invalid
// index when the entry, its target or the note is missing. The entry's notebook does not switch notebooks.
QModelIndex OpenHistoryEntry(const BookmarkStore& bookmarks, int n, const NoteTreeModel& notes);

} // namespace zk
