/*
 * Runs the trash command: `list` (the default), `restore ID` or `empty`. Listing reads the trash
 * through the checks of NoteTrashPlaces and only prints. Restoring reads one trash record and
 * sends a whole notebook to NotebookEditing. Any other branch is put back into its diary or
 * notebook, which is opened in a LibraryWorkspace and handed to NoteTrash. Emptying is left to
 * `emptyTrash`, whose removed ids and failures are printed.
 */
#include "cli/Commands.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTrash.h"
#include "store/NoteTrashPlaces.h"
#include "store/NoteTrashUpkeep.h"
#include "store/NotebookEditing.h"

#include <algorithm>

namespace zk::cli {

namespace {

// One line per branch or notebook truly in the trash: its top id, its deletion time, its number of notes,
// its caption ("notebook: " before a notebook's). Nothing is changed: another command may be moving a branch
// right now.
int listTrash(Session& session, const NoteTrash& trash) {
    NoteTrashPlaces places(session.library());
    QList<Error> problems;
    // Records that cannot be read are collected in `problems`. They are shown as warnings after
    // the list and do not change the exit status.
    const QList<TrashedBranch> branches = trash.list(places.check(), &problems);
    for (const TrashedBranch& branch : std::as_const(branches)) {
        // Tab-separated columns, for example "ID\t2024-01-02 03:04:05\t3\tnotebook: Caption". The
        // deletion time is shown in local time.
        session.console().out(
            QStringLiteral("%1\t%2\t%3\t%4%5")
                .arg(branch.topId)
                .arg(branch.deleted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                .arg(branch.noteIds().size())
                .arg(branch.isNotebook() ? QStringLiteral("notebook: ") : QString(), branch.caption()));
    }
    for (const Error& problem : std::as_const(problems)) {
        session.console().warning(problem);
    }
    return kExitOk;
}

int restoreNotebook(Session& session, const QString& id) {
    const Result<QString> caption = NotebookEditing(session.library()).restore(id);
    if (!caption) {
        return reportFailure(session.console(), caption.error());
    }
    // On success the restored notebook's caption is printed.
    session.console().out(caption.value());
    return kExitOk;
}

int restoreFromTrash(Session& session, const NoteTrash& trash, const QString& topId) {
    const Result<TrashedBranch> branch = trash.read(topId);
    if (!branch) {
        // Any failure to read the record, whatever its cause, is reported as the id not being in
        // the trash, with the reason added in brackets.
        return reportFailure(session.console(),
                             Error{QStringLiteral("No branch or notebook with the id %1 is in the trash (%2)")
                                       .arg(topId, branch.error().message),
                                   branch.error().path});
    }
    if (branch->isNotebook()) {
        return restoreNotebook(session, topId);
    }
    // A branch of a notebook can only go back into that notebook, so the notebook must be listed
    // first. Diary branches skip this check.
    if (branch->kind == TrashedBranch::kNotebookBranch) {
        const Result<QList<NotebookEntry>> notebooks = session.library().notebooks();
        if (!notebooks) {
            return reportFailure(session.console(), notebooks.error());
        }
        if (std::none_of(notebooks->begin(), notebooks->end(),
                         [&](const NotebookEntry& entry) { return entry.id == branch->notebookId; })) {
            return reportFailure(
                session.console(),
                Error{
                    QStringLiteral("The notebook %1 that the branch was deleted from is not in the library; "
                                   "restore that notebook first.")
                        .arg(branch->notebookId),
                    session.library().path()});
        }
    }
    LibraryWorkspace workspace(session.paths());
    // The diary or the branch's own notebook is opened, and the store handed to `restore` below
    // must be the same one.
    const Status opened = branch->kind == TrashedBranch::kDiaryBranch
                              ? workspace.openDiary()
                              : workspace.openNotebookById(branch->notebookId);
    if (!opened) {
        return reportFailure(
            session.console(),
            Error{QStringLiteral("The branch cannot go back: %1").arg(opened.error().message),
                  opened.error().path});
    }
    const LibraryWorkspace::Store which = branch->kind == TrashedBranch::kDiaryBranch
                                              ? LibraryWorkspace::Store::Diary
                                              : LibraryWorkspace::Store::Notes;
    const Result<TrashedBranch> restored = trash.restore(topId, workspace.store(which));
    if (!restored) {
        return reportFailure(session.console(), restored.error());
    }
    return kExitOk;
}

} // namespace

int runTrash(Session& session, const Arguments& args) {
    // With no operands the action is `list`.
    const QString action = args.operands.value(0, QStringLiteral("list"));
    const bool restoring = action == QLatin1String("restore");
    // `restore` needs exactly two operands, and `list` or `empty` at most one. For example, "trash
    // restore" and "trash list x" are both refused, as is any other action word or unused option.
    if (args.operands.size() > (restoring ? 2 : 1) || (restoring && args.operands.size() != 2) ||
        (!restoring && action != QLatin1String("list") && action != QLatin1String("empty")) || args.top ||
        args.raw || args.all || args.diary || !args.under.isEmpty() || !args.version.isEmpty()) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("trash takes list, restore NOTE_ID or empty."));
    }
    const NoteTrash trash(session.paths().dataDir());
    if (restoring) {
        return restoreFromTrash(session, trash, args.operands.at(1));
    }
    if (action == QLatin1String("empty")) {
        const TrashRemoval removal = emptyTrash(session.library());
        for (const QString& id : removal.noteIds) {
            session.console().out(id);
        }
        for (const Error& left : removal.leftBehind) {
            session.console().error(left);
        }
        // The removed ids are printed even when some files stayed behind, but the exit status is
        // then a failure.
        return removal.leftBehind.isEmpty() ? kExitOk : kExitFailed;
    }
    return listTrash(session, trash);
}

} // namespace zk::cli
