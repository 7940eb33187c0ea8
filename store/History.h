#pragma once

#include "base/Result.h"

#include <QModelIndex>
#include <QString>

namespace zk {

class BookmarkStore;
class NoteTreeModel;

// Records a note opened from the note tree as the newest history entry (the oldest of 30 goes) and saves the
// bookmark store; earlier entries of the same note are removed, so each note stands in the list once.
// Returns the entry's bookmark key.
Result<QString> recordOpenedNote(BookmarkStore& bookmarks, const QString& caption, const QString& notebookId,
                                 const QString& noteId);

// Gives the history entries of a renamed note its new caption and saves the store when one changed.
Status followRenamedNote(BookmarkStore& bookmarks, const QString& notebookId, const QString& noteId,
                         const QString& caption);

// Stepping through the history of opened notes. Each returns the 1-based entry to open and moves the store's
// history position to it, or returns 0 and changes nothing when there is no step to take.
int historyBack(BookmarkStore& bookmarks);
int historyForward(BookmarkStore& bookmarks);

// The note of the n-th history entry in the open note tree (the first match in tree order), or an invalid
// index when the entry, its target or the note is missing. The entry's notebook does not switch notebooks.
QModelIndex openHistoryEntry(const BookmarkStore& bookmarks, int n, const NoteTreeModel& notes);

} // namespace zk
