#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/LibraryArchive.h"
#include "store/Lifecycle.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"

#include <QList>

namespace zk {

// The stores the main window keeps for its whole life: the library archive, the open notebook, the diary, the
// bookmarks, the id issuer and the lifecycle that adds and deletes notes in them. The lifecycle refers to the
// stores beside it and is declared last, so it goes first.
class NoteLibrary {
public:
    explicit NoteLibrary(const AppPaths& paths);

    const LibraryArchive& archive() const { return archive_; }
    IdIssuer& ids() { return ids_; }
    Notebook& notes() { return notes_; }
    DiaryStore& diary() { return diary_; }
    BookmarkStore& bookmarks() { return bookmarks_; }
    Lifecycle& lifecycle() { return lifecycle_; }

    // The notebooks in the given order; a missing library is created first with one notebook captioned
    // `firstCaption`. An archive that cannot be read (foreign, damaged, wrong key) is an error naming it and
    // is left as it is.
    Result<QList<NotebookEntry>> refreshNotebookTabs(const QString& firstCaption,
                                                     NotebookOrder order = NotebookOrder::Index);

    // Opens the first notebook captioned `caption` into the note tree. With no such notebook the open one
    // stays. A missing notebook file opens an empty tree; an unreadable one is an error naming it, the tree
    // stays empty and the file is never written.
    Status openNotebook(const QString& caption);
    const QString& openNotebookId() const { return notes_.notebookId(); }

    // The diary: a missing store starts empty and is written by its first entry; an unreadable one is an
    // error naming it and is never overwritten.
    Status loadDiary();

private:
    AppPaths paths_;
    LibraryArchive archive_;
    IdIssuer ids_;
    Notebook notes_;
    DiaryStore diary_;
    BookmarkStore bookmarks_;
    Lifecycle lifecycle_;
};

} // namespace zk
