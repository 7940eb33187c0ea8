/*
 * Carries out the changes of the notebooks command. The first operand picks add, rename or rm, and
 * the rest are that action's operands. Each action checks its operand count, acts through
 * NotebookEditing on the session's library and reports any failure. add prints the new notebook's
 * id, and rm prints the note ids its removal returns.
 */
#include "cli/Commands.h"
#include "store/NoteIds.h"
#include "store/NotebookEditing.h"

namespace zk::cli {

namespace {

int addNotebook(Session& session, const QStringList& operands) {
    if (operands.size() != 1)
        return reportUsageFailure(session.console(), QStringLiteral("notebooks add takes one caption."));
    IdIssuer ids(session.paths().dataDir());
    const Result<QString> id = NotebookEditing(session.library()).create(operands.first(), ids);
    if (!id)
        return reportFailure(session.console(), id.error());
    session.console().out(id.value());
    return kExitOk;
}

int renameNotebook(Session& session, const QStringList& operands) {
    if (operands.size() != 2)
        return reportUsageFailure(session.console(),
                                  QStringLiteral("notebooks rename takes a notebook id and a caption."));
    if (const Status renamed = NotebookEditing(session.library()).rename(operands.at(0), operands.at(1));
        !renamed)
        return reportFailure(session.console(), renamed.error());
    return kExitOk;
}

int removeNotebook(Session& session, const QStringList& operands) {
    if (operands.size() != 1)
        return reportUsageFailure(session.console(), QStringLiteral("notebooks rm takes one notebook id."));
    const Result<NotebookRemoval> removal = NotebookEditing(session.library()).remove(operands.first());
    if (!removal)
        return reportFailure(session.console(), removal.error());
    // The note ids the removal lists are printed one per line.
    for (const QString& id : removal->noteIds)
        session.console().out(id);
    return kExitOk;
}

} // namespace

int runNotebookChange(Session& session, const Arguments& args) {
    // runNotebooks calls this only after checking that the operands are not empty, which first()
    // needs.
    const QString action = args.operands.first();
    const QStringList operands = args.operands.mid(1);
    if (action == QLatin1String("add"))
        return addNotebook(session, operands);
    if (action == QLatin1String("rename"))
        return renameNotebook(session, operands);
    if (action == QLatin1String("rm"))
        return removeNotebook(session, operands);
    // An unknown action is a usage failure that names the word given.
    return reportUsageFailure(session.console(),
                              QStringLiteral("notebooks knows add, rename and rm, not %1.").arg(action));
}

} // namespace zk::cli
