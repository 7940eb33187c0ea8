#include "app/NoteLibrary.h"

#include <QFileInfo>

namespace zk {

NoteLibrary::NoteLibrary(const AppPaths& paths)
    : paths_(paths), archive_(LibraryArchive::forProgram(paths)), ids_(paths.dataDir()),
      lifecycle_(notes_, diary_, ids_, paths.dataDir()) {}

Result<QList<NotebookEntry>> NoteLibrary::refreshNotebookTabs(const QString& firstCaption,
                                                              NotebookOrder order) {
    return archive_.refreshNotebookTabs(firstCaption, ids_, order);
}

Status NoteLibrary::openNotebook(const QString& caption) {
    // Only the notebook's id is taken from here: the notebook store reads its own file.
    const Result<OpenedNotebook> opened = archive_.openNotebook(caption, notes_.notebookId());
    if (!opened) {
        return opened.status();
    }
    return notes_.open(opened->path, opened->id);
}

Status NoteLibrary::loadDiary() {
    return diary_.open(paths_.diaryPath());
}

} // namespace zk
