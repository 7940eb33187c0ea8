/*
 * Exports notes of the command's store into a bundle file at an absolute path. It checks the
 * command line and refuses an unguarded bundle from a password-guarded library unless
 * --no-password is given. It then opens the store and gathers index lines for the whole store or
 * for the named notes. A bundle password is read from standard input when asked for, and
 * everything goes to writeBundle, whose warnings and counts are reported.
 */
#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "cli/NoteKeys.h"
#include "cli/RefusingDialogs.h"
#include "store/BundleWriter.h"
#include "store/LibraryPassword.h"

#include <QFileInfo>

namespace zk::cli {

int runExport(Session& session, const Arguments& args) {
    // args.all must be set exactly when only the bundle path is given; --all with ids, or no --all
    // and no ids, makes the two sides equal and is refused. For example, "export b.zk" alone
    // fails, while "export b.zk 12" passes.
    if (args.operands.isEmpty() || args.all == (args.operands.size() > 1) || !args.under.isEmpty() ||
        args.top || args.diary || args.raw) {
        return reportUsageFailure(
            session.console(),
            QStringLiteral("export takes the bundle's path and either --all or note ids."));
    }
    if (args.passwordStdin && args.noPassword) {
        return reportUsageFailure(
            session.console(), QStringLiteral("export takes --password-stdin or --no-password, not both."));
    }
    const QString path = QFileInfo(args.operands.first()).absoluteFilePath();
    // The library password is checked only when the bundle gets none; the dialogs refuse every
    // question, so the check cannot change anything.
    if (!args.passwordStdin) {
        RefusingDialogs dialogs;
        const Result<bool> guarded = LibraryPassword(session.library(), session.language(), dialogs).isSet();
        if (!guarded) {
            return reportFailure(session.console(), guarded.error());
        }
        if (guarded.value()) {
            const QString readable =
                QStringLiteral("A bundle without a password is encrypted only with a key "
                               "that every copy of the program holds: anyone with the "
                               "program can read its notes.");
            if (!args.noPassword) {
                return reportFailure(
                    session.console(),
                    Error{
                        QStringLiteral("The library has a password, but the bundle would get none. %1 Guard "
                                       "it with --password-stdin, or give --no-password to export it so.")
                            .arg(readable),
                        path});
            }
            // With --no-password the export goes on, but the risk is still shown as a warning.
            session.console().warning(Error{readable, path});
        }
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    QStringList lines;
    if (args.all) {
        lines = workspace.store(which).indexLines();
    } else {
        QModelIndexList selection;
        for (const QString& id : args.operands.mid(1)) {
            const Result<QModelIndex> found = workspace.findNote(which, id);
            if (!found) {
                return reportFailure(session.console(), found.error());
            }
            selection.append(found.value());
        }
        // The selected notes' lines come from collectSelection; only the first part of its result
        // is used.
        lines = collectSelection(2, workspace.store(which).tree(), selection).first;
    }
    QString password;
    if (args.passwordStdin) {
        const std::optional<QString> line = session.console().readLine(QStringLiteral("Bundle password: "));
        // A missing line, or one holding only blanks, is refused; any other password is kept
        // exactly as typed, spaces included.
        if (!line || line->trimmed().isEmpty()) {
            return reportFailure(
                session.console(),
                Error{QStringLiteral("--password-stdin was given, but standard input holds no "
                                     "password for the bundle."),
                      path});
        }
        password = *line;
    }
    const Result<BundleWriteReport> written =
        writeBundle(path, lines, password, session.paths().dataDir(), noteKeys(session), session.scrambler());
    if (!written) {
        return reportFailure(session.console(), written.error());
    }
    for (const Error& warning : written->warnings) {
        session.console().warning(warning);
    }
    session.console().out(QStringLiteral("Exported %1 notes (%2 note files) to %3.")
                              .arg(written->notes)
                              .arg(written->noteFiles)
                              .arg(path));
    return kExitOk;
}

} // namespace zk::cli
