/*
 * Implements the tree commands `tree`, `add`, `rename`, `mv` and `rm` on one store chosen from the
 * arguments by `commandStore`. Each command first checks its operands, then opens that store in a
 * LibraryWorkspace through `openCommandStore`, which also reports a failure to open, so the
 * callers add no message. `rename` and `mv` change the loaded tree and then save the store. `add`
 * and `rm` go through the workspace's lifecycle and print the ids they created or deleted.
 */
#include "cli/CommandStore.h"
#include "cli/Commands.h"

namespace zk::cli {

int runTree(Session& session, const Arguments& args) {
    if (!args.operands.isEmpty() || !args.under.isEmpty() || args.top) {
        return reportUsageFailure(session.console(), QStringLiteral("tree takes no operands."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    // With `--raw`, the store's index lines are printed as they are instead of the tree.
    if (args.raw) {
        for (const QString& line : workspace.store(which).indexLines()) {
            session.console().out(line);
        }
        return kExitOk;
    }
    const NoteTreeModel& tree = workspace.store(which).tree();
    for (const QModelIndex& index : tree.preOrder()) {
        const NodeRecord& record = tree.record(index);
        // One line per node in pre-order: the id, a tab, then two spaces per level of depth before
        // the caption. For example, a node at depth 2 gets four spaces.
        session.console().out(record.id + QLatin1Char('\t') +
                              QString(2 * tree.depth(index), QLatin1Char(' ')) + record.caption);
    }
    return kExitOk;
}

int runAdd(Session& session, const Arguments& args) {
    if (args.operands.size() != 1 || args.top || args.raw) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("add takes one caption and optionally --under NOTE_ID."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    // An empty index, used when `--under` is not given, is passed to `addNote` as the anchor.
    QModelIndex anchor;
    if (!args.under.isEmpty()) {
        const Result<QModelIndex> found = workspace.findNote(which, args.under);
        if (!found) {
            return reportFailure(session.console(), found.error());
        }
        anchor = found.value();
    }
    const Result<QString> added =
        workspace.lifecycle().addNote(LibraryWorkspace::kindOf(which), args.operands.first(), anchor, false);
    if (!added) {
        return reportFailure(session.console(), added.error());
    }
    // Prints the id of the new note.
    session.console().out(added.value());
    return kExitOk;
}

int runRename(Session& session, const Arguments& args) {
    if (args.operands.size() != 2 || !args.under.isEmpty() || args.top || args.raw) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("rename takes a note id and the new caption."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    const Result<QModelIndex> found = workspace.findNote(which, args.operands.at(0));
    if (!found) {
        return reportFailure(session.console(), found.error());
    }
    // Errors of the tree carry no path, so the store's path is added. The rename is written to
    // disk only by the save below.
    if (Status renamed = workspace.store(which).tree().rename(found.value(), args.operands.at(1)); !renamed) {
        return reportFailure(session.console(),
                             Error{renamed.error().message, workspace.store(which).path()});
    }
    if (Status saved = workspace.store(which).save(); !saved) {
        return reportFailure(session.console(), saved.error());
    }
    return kExitOk;
}

int runMove(Session& session, const Arguments& args) {
    // Exactly one of `--top` and `--under` must be given. `top == !under.isEmpty()` is true both
    // when both are given (true == true) and when neither is (false == false).
    if (args.operands.size() != 1 || args.top == !args.under.isEmpty() || args.raw) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("mv takes a note id and either --under NOTE_ID or --top."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    const Result<QModelIndex> moved = workspace.findNote(which, args.operands.first());
    if (!moved) {
        return reportFailure(session.console(), moved.error());
    }
    QModelIndex target;
    if (!args.top) {
        const Result<QModelIndex> found = workspace.findNote(which, args.under);
        if (!found) {
            return reportFailure(session.console(), found.error());
        }
        target = found.value();
    }
    // With no target node, "last child" of the invisible root is the end of the top level.
    if (Status done = workspace.store(which).tree().moveNodes({moved.value()}, target,
                                                              NoteTreeModel::Attach::LastChild);
        !done) {
        // The store's path is added to the tree's error, as in rename.
        return reportFailure(session.console(), Error{done.error().message, workspace.store(which).path()});
    }
    if (Status saved = workspace.store(which).save(); !saved) {
        return reportFailure(session.console(), saved.error());
    }
    return kExitOk;
}

int runRemove(Session& session, const Arguments& args) {
    if (args.operands.isEmpty() || !args.under.isEmpty() || args.top || args.raw) {
        return reportUsageFailure(session.console(), QStringLiteral("rm takes one or more note ids."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    // Every id is looked up before anything is deleted, so a mistyped id deletes nothing.
    QModelIndexList selection;
    for (const QString& id : args.operands) {
        const Result<QModelIndex> found = workspace.findNote(which, id);
        if (!found) {
            return reportFailure(session.console(), found.error());
        }
        selection.append(found.value());
    }
    const Result<DeletionReport> report =
        workspace.lifecycle().deleteNotes(LibraryWorkspace::kindOf(which), selection);
    if (!report) {
        return reportFailure(session.console(), report.error());
    }
    for (const QString& id : report->deletedIds) {
        session.console().out(id);
    }
    for (const Error& left : report->filesNotDeleted) {
        session.console().error(left);
    }
    // Ids that were deleted are printed even when some of their files stayed behind, but the
    // command then fails.
    return report->filesNotDeleted.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace zk::cli
