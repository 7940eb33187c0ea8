#pragma once

#include "base/Result.h"
#include "cli/Arguments.h"
#include "cli/Session.h"
#include "common/AppPaths.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"

#include <QList>
#include <QModelIndex>

namespace zk::cli {

// The note tree of one notebook, or the diary, loaded for one command, with the lifecycle that adds and
// deletes notes in it.
class TreeWorkspace {
public:
    explicit TreeWorkspace(const AppPaths& paths);

    // Loads the notebook's file, and the diary store when `diary` is set. A missing notebook file is an
    // error here: there would be nothing to show and nowhere to add.
    Status open(const QString& notebookId, bool diary);

    Notebook& store() { return diary_ ? static_cast<Notebook&>(diaryStore_) : notes_; }
    NoteTreeModel& tree() { return store().tree(); }
    Lifecycle& lifecycle() { return lifecycle_; }
    int kind() const { return diary_ ? 2 : 1; }
    // Problems of the load that did not stop it.
    QList<Error> warnings() const { return store().warnings(); }

    // The node of `noteId`, or an error naming the store file.
    Result<QModelIndex> find(const QString& noteId);

private:
    const Notebook& store() const { return diary_ ? static_cast<const Notebook&>(diaryStore_) : notes_; }

    const AppPaths& paths_;
    Notebook notes_;
    DiaryStore diaryStore_;
    IdIssuer ids_;
    Lifecycle lifecycle_;
    bool diary_ = false;
};

// Opens the tree a command works on (the notebook of --notebook, or the diary with --diary) and shows the
// load's warnings. Returns false, with the reason shown, when it cannot be opened.
bool openTree(Session& session, const Arguments& args, TreeWorkspace& workspace);

} // namespace zk::cli
