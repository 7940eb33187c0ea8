/*
 * Holds one library's stores and forwards notebook listing, notebook opening and note lookup to
 * the archive and the stores. Members are built in declaration order, so the notebook, diary and
 * id issuer exist before the lifecycle takes references to them.
 */
#include "store/LibraryWorkspace.h"

#include <QFileInfo>

namespace zk {

LibraryWorkspace::LibraryWorkspace(const AppPaths& paths)
    : paths_(paths), archive_(LibraryArchive::forProgram(paths)), ids_(paths.dataDir()),
      trash_(paths.dataDir()), lifecycle_(notes_, diary_, ids_, paths.dataDir()) {
    // From here on the lifecycle's deletions move branches to this workspace's trash and keep
    // their note files.
    lifecycle_.setTrash(&trash_);
}

Result<QList<NotebookEntry>> LibraryWorkspace::listNotebooks(const QString& firstCaption,
                                                             NotebookOrder order) {
    return archive_.refreshNotebookTabs(firstCaption, ids_, order);
}

Status LibraryWorkspace::openNotebookByCaption(const QString& caption) {
    // Only the notebook's id is taken from here: the notebook store reads its own file.
    const Result<OpenedNotebook> opened = archive_.openNotebook(caption, notes_.notebookId());
    if (!opened) {
        return opened.status();
    }
    return notes_.open(opened->path, opened->id);
}

Status LibraryWorkspace::openNotebookById(const QString& id) {
    const QString path = paths_.storeFile(id);
    // This check is needed because the notebook store opens a missing file as an empty tree.
    if (!QFileInfo::exists(path)) {
        return Status::fail(QStringLiteral("The notebook file is missing."), path);
    }
    return notes_.open(path, id);
}

Status LibraryWorkspace::openDiary() {
    return diary_.open(paths_.diaryPath());
}

Result<QModelIndex> LibraryWorkspace::findNote(Store store, const QString& noteId) const {
    const Notebook& notes = this->store(store);
    const QModelIndex found = notes.tree().findById(noteId);
    // findById gives an invalid index when no node has the id.
    if (!found.isValid()) {
        return Result<QModelIndex>::fail(QStringLiteral("No note has the id %1.").arg(noteId), notes.path());
    }
    return found;
}

} // namespace zk
