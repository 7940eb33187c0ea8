#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/LibraryArchive.h"
#include "store/Lifecycle.h"
#include "store/NoteIds.h"
#include "store/NoteTrash.h"
#include "store/Notebook.h"

#include <QList>
#include <QModelIndex>

namespace zk {

// The stores of one program folder's library as a program works in them: the library archive, the open
// notebook, the diary, the bookmarks, the id issuer, and the lifecycle that adds and deletes notes in the
// notebook and the diary. The note program keeps one for its whole life; the command-line tool opens one for
// each command. The lifecycle refers to the stores beside it and is declared last, so it goes first.
class LibraryWorkspace {
public:
    // The two stores of notes; the values are the note kinds of the lifecycle.
    enum class Store { Notes = 1, Diary = 2 };

    explicit LibraryWorkspace(const AppPaths& paths);
    LibraryWorkspace(const LibraryWorkspace&) = delete;
    LibraryWorkspace& operator=(const LibraryWorkspace&) = delete;

    const LibraryArchive& archive() const { return archive_; }
    IdIssuer& ids() { return ids_; }
    Notebook& notes() { return notes_; }
    DiaryStore& diary() { return diary_; }
    BookmarkStore& bookmarks() { return bookmarks_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    const NoteTrash& trash() const { return trash_; }
    Notebook& store(Store store) { return store == Store::Diary ? diary_ : notes_; }
    const Notebook& store(Store store) const { return store == Store::Diary ? diary_ : notes_; }
    static int kindOf(Store store) { return int(store); }

    // The notebooks in the given order; a missing library is created first with one notebook captioned
    // `firstCaption`. An archive that cannot be read (foreign, damaged, wrong key) is an error naming it and
    // is left as it is.
    Result<QList<NotebookEntry>> listNotebooks(const QString& firstCaption,
                                               NotebookOrder order = NotebookOrder::Index);

    // Opens the first notebook captioned `caption` into the note tree, as the note program does when a tab is
    // chosen. With no such notebook the open one stays. A missing notebook file opens an empty tree, which
    // its first note writes; an unreadable one is an error naming it, the tree stays empty and the file is
    // never written.
    Status openNotebookByCaption(const QString& caption);
    // Opens the notebook `id` into the note tree, as a command names it. A missing notebook file is an error
    // here: there would be nothing to show and nowhere to add.
    Status openNotebookById(const QString& id);
    const QString& openNotebookId() const { return notes_.notebookId(); }

    // Opens the diary: a missing store starts empty and is written by its first entry; an unreadable one is
    // an error naming it and is never overwritten.
    Status openDiary();

    // The node of `noteId` in `store`, or an error naming the store's file.
    Result<QModelIndex> findNote(Store store, const QString& noteId) const;

private:
    AppPaths paths_;
    LibraryArchive archive_;
    IdIssuer ids_;
    Notebook notes_;
    DiaryStore diary_;
    BookmarkStore bookmarks_;
    NoteTrash trash_;
    Lifecycle lifecycle_;
};

} // namespace zk
