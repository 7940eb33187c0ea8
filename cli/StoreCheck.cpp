#include "cli/StoreCheck.h"

#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/Notebook.h"
#include "store/ZipArchive.h"

#include <QFileInfo>
#include <QSet>

namespace zk::cli {

namespace {

// Positions counted from 1: the marker "A" at 2 and the format version, at most 1, at 10 to 12.
bool NoteHeaderPasses(const QString& comment) {
    if (comment.size() < 15 || comment.at(1) != QLatin1Char('A')) {
        return false;
    }
    bool isNumber = false;
    const int version = comment.mid(9, 3).toInt(&isNumber);
    return (isNumber ? version : 10) <= 1;
}

// Checks the note files of every node of a loaded tree; returns the number of nodes.
int CheckNotesOf(const Notebook& store, const AppPaths& paths, const KeyRing& keys, QList<Error>& problems) {
    const NoteTreeModel& tree = store.tree();
    const QModelIndexList nodes = tree.preOrder();
    QSet<QString> seen;
    for (const QModelIndex& index : nodes) {
        const QString& id = tree.record(index).id;
        const QString file = paths.storeFile(id);
        // Two notes on one note file share their body, and deleting either deletes the other's.
        if (seen.contains(id)) {
            problems.append(Error{QStringLiteral("The id %1 of \"%2\" is listed more than once.")
                                      .arg(id, tree.record(index).caption),
                                  store.path()});
            continue;
        }
        seen.insert(id);
        if (!QFileInfo::exists(file)) {
            problems.append(Error{QStringLiteral("The note file of \"%1\" (%2) listed in %3 is missing.")
                                      .arg(tree.record(index).caption, id, store.path()),
                                  file});
            continue;
        }
        if (Status checked = CheckNoteFile(file, id, keys); !checked) {
            problems.append(checked.error());
        }
    }
    return static_cast<int>(nodes.size());
}

void CheckTreeStore(Notebook& store, const Status& opened, const AppPaths& paths, const KeyRing& keys,
                    QList<Error>& problems, int& count) {
    if (!opened) {
        problems.append(opened.error());
        return;
    }
    problems.append(store.warnings());
    count += CheckNotesOf(store, paths, keys, problems);
}

} // namespace

Status CheckNoteFile(const QString& path, const QString& noteId, const KeyRing& keys) {
    if (QFileInfo(path).size() == 0) {
        return {};
    }
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    if (!archive) {
        return archive.error();
    }
    const QString comment = archive->comment();
    if (!NoteHeaderPasses(comment)) {
        return Status::fail(QStringLiteral("The note file fails the header check."), path);
    }
    const Result<QString> password = keys.openPassword(comment.mid(14));
    if (!password) {
        return Status::fail(
            QStringLiteral("The note file's password cannot be read: %1").arg(password.error().message),
            path);
    }
    archive->setPassword(password.value());
    const Result<QByteArray> body = archive->read(noteId + QStringLiteral("A1.rtt"));
    if (!body) {
        return Status::fail(QStringLiteral("The note body cannot be read: %1").arg(body.error().message),
                            path);
    }
    return {};
}

CheckSummary CheckLibrary(const AppPaths& paths, const LibraryArchive& library, const KeyRing& keys) {
    CheckSummary summary;
    const Result<QList<NotebookEntry>> notebooks = library.notebooks();
    if (!notebooks) {
        summary.problems.append(notebooks.error());
        return summary;
    }
    for (const NotebookEntry& entry : notebooks.value()) {
        ++summary.notebooks;
        const QString file = paths.storeFile(entry.id);
        if (!QFileInfo::exists(file)) {
            summary.problems.append(
                Error{QStringLiteral("The notebook file of \"%1\" is missing.").arg(entry.caption), file});
            continue;
        }
        Notebook notebook;
        const Status opened = notebook.open(file, entry.id);
        CheckTreeStore(notebook, opened, paths, keys, summary.problems, summary.notes);
    }
    if (QFileInfo::exists(paths.diaryPath())) {
        DiaryStore diary;
        const Status opened = diary.open(paths.diaryPath());
        CheckTreeStore(diary, opened, paths, keys, summary.problems, summary.diaryEntries);
    }
    // Loading creates a missing bookmark store, and a check writes nothing.
    if (QFileInfo::exists(paths.bookmarkPath())) {
        BookmarkStore bookmarks;
        if (Status loaded = bookmarks.load(paths.bookmarkPath()); !loaded) {
            summary.problems.append(loaded.error());
        } else {
            summary.problems.append(bookmarks.warnings());
            summary.bookmarks = bookmarks.tree().nodeCount();
        }
    }
    return summary;
}

} // namespace zk::cli
