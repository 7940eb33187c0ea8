/*
 * Loads one notebook, and the diary when asked, into a TreeWorkspace and looks notes up by id in
 * whichever store is active. openTree drives this for a command and reports failures and load
 * warnings on the session's console.
 */
#include "cli/TreeWorkspace.h"

#include <QFileInfo>

namespace zk::cli {

// lifecycle_ gets references to notes_, diaryStore_ and ids_, which are declared before it and so
// are already built. paths_ is a reference, so the AppPaths must outlive the workspace.
TreeWorkspace::TreeWorkspace(const AppPaths& paths)
    : paths_(paths), ids_(paths.dataDir()), lifecycle_(notes_, diaryStore_, ids_, paths.dataDir()) {}

Status TreeWorkspace::open(const QString& notebookId, bool diary) {
    diary_ = diary;
    const QString notebookPath = paths_.storeFile(notebookId);
    // The notebook file is needed even when diary is set, and the notebook is opened first, so a
    // missing file fails before the diary store is touched.
    if (!QFileInfo::exists(notebookPath)) {
        return Status::fail(QStringLiteral("The notebook file is missing."), notebookPath);
    }
    if (Status opened = notes_.open(notebookPath, notebookId); !opened) {
        return opened;
    }
    if (diary_) {
        return diaryStore_.open(paths_.diaryPath());
    }
    return {};
}

Result<QModelIndex> TreeWorkspace::find(const QString& noteId) {
    const QModelIndex found = tree().findById(noteId);
    if (!found.isValid()) {
        return Result<QModelIndex>::fail(QStringLiteral("No note has the id %1.").arg(noteId),
                                         store().path());
    }
    return found;
}

bool openTree(Session& session, const Arguments& args, TreeWorkspace& workspace) {
    const Result<QString> notebook = session.notebookId(args.notebookId);
    if (!notebook) {
        session.console().error(notebook.error());
        return false;
    }
    if (Status opened = workspace.open(notebook.value(), args.diary); !opened) {
        session.console().error(opened.error());
        return false;
    }
    for (const Error& warning : workspace.warnings()) {
        session.console().warning(warning);
    }
    return true;
}

} // namespace zk::cli
