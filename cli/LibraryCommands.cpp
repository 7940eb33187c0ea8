/*
 * Implements the commands that act on the library as a whole. init creates the data folder and a
 * library with a first notebook, then prints the value create returns. notebooks lists the
 * notebooks, or passes changes on to runNotebookChange. passwd sets, changes or removes the
 * library password, read from two lines of standard input. Usage problems exit with kExitUsage and
 * store failures with kExitFailed.
 */
#include "cli/Commands.h"
#include "cli/RefusingDialogs.h"
#include "common/SettingsHistory.h"
#include "store/LibraryPassword.h"
#include "store/NoteIds.h"

#include <QDir>

namespace zk::cli {

namespace {

// These options pick a place in the note tree, and none of the commands here takes them.
bool hasTreeOptions(const Arguments& args) {
    return !args.under.isEmpty() || args.top || args.diary || args.raw;
}

} // namespace

int runInit(Session& session, const Arguments& args) {
    if (!args.operands.isEmpty() || hasTreeOptions(args) || !args.notebookId.isEmpty()) {
        return reportUsageFailure(session.console(), QStringLiteral("init takes no operands."));
    }
    const LibraryArchive& library = session.library();
    if (library.exists()) {
        return reportFailure(session.console(),
                             Error{QStringLiteral("A library exists already."), library.path()});
    }
    // mkpath also succeeds when the folder already exists, so only a real failure to create it
    // stops init.
    if (!QDir().mkpath(session.paths().dataDir())) {
        return reportFailure(session.console(), Error{QStringLiteral("The data folder cannot be created."),
                                                      session.paths().dataDir()});
    }
    // A missing or damaged language file must not leave the library without a listed notebook.
    QString caption = session.language().text(QStringLiteral("CAP"), QStringLiteral("BZBJ"));
    if (caption.isEmpty()) {
        caption = QStringLiteral("Notebook");
    }
    IdIssuer ids(session.paths().dataDir());
    const Result<QString> created = library.create(caption, ids);
    if (!created) {
        return reportFailure(session.console(), created.error());
    }
    session.console().out(created.value());
    return kExitOk;
}

int runNotebooks(Session& session, const Arguments& args) {
    if (hasTreeOptions(args)) {
        return reportUsageFailure(session.console(), QStringLiteral("notebooks takes no options."));
    }
    // Any operand turns notebooks into a change such as add, rename or rm.
    if (!args.operands.isEmpty()) {
        return runNotebookChange(session, args);
    }
    const Result<QList<NotebookEntry>> notebooks = session.library().notebooks();
    if (!notebooks) {
        return reportFailure(session.console(), notebooks.error());
    }
    for (const NotebookEntry& entry : notebooks.value()) {
        // Each notebook gets one tab-separated line: id, order number and caption.
        session.console().out(entry.id + QLatin1Char('\t') + entry.orderNumber + QLatin1Char('\t') +
                              entry.caption);
    }
    return kExitOk;
}

int runPasswd(Session& session, const Arguments& args) {
    if (!args.operands.isEmpty() || hasTreeOptions(args)) {
        return reportUsageFailure(
            session.console(),
            QStringLiteral("passwd takes no operands; it reads the new password twice from "
                           "standard input."));
    }
    const std::optional<QString> typed = session.console().readLine(QStringLiteral("New library password: "));
    // Both lines are read before either is checked, so a missing second line is refused the same
    // way as a missing first.
    const std::optional<QString> repeated = session.console().readLine(QStringLiteral("Type it again: "));
    if (!typed || !repeated) {
        return reportUsageFailure(
            session.console(),
            QStringLiteral("passwd needs the new password on two lines of standard input (two "
                           "empty lines remove it)."));
    }
    // Two empty lines remove the password, and --rekey forbids that.
    if (args.rekey && typed->isEmpty()) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("passwd --rekey needs a new password: a library without one "
                                                 "is open to every copy of the program, whatever its key."));
    }
    if (*typed != *repeated) {
        return reportFailure(session.console(),
                             Error{QStringLiteral("The two passwords differ; nothing was changed."),
                                   session.library().path()});
    }
    RefusingDialogs dialogs;
    const LibraryPassword password(session.library(), session.language(), dialogs, session.rekeyProgress());
    // --rekey asks for Rekey::Always, and otherwise Rekey::WhenFirst is passed; stored.value() is
    // true when a password is now set and false when it was removed, as the message below reads
    // it.
    const Result<bool> stored = password.store(*typed, args.rekey ? LibraryPassword::Rekey::Always
                                                                  : LibraryPassword::Rekey::WhenFirst);
    if (!stored) {
        return reportFailure(session.console(), stored.error());
    }
    // Note files left unsealed make the command fail even though the password is stored, after
    // session.warnUnsealed has been told of them.
    if (!password.notesLeftUnsealed().isEmpty()) {
        session.warnUnsealed(password.notesLeftUnsealed());
        return reportFailure(
            session.console(),
            Error{QStringLiteral(
                      "The password is set, but %1 note files keep their previous key until they are "
                      "repaired or deleted; the re-key goes on at the next command that changes "
                      "the library.")
                      .arg(password.notesLeftUnsealed().size()),
                  session.paths().dataDir()});
    }
    session.console().out(stored.value() ? QStringLiteral("The library password is set.")
                                         : QStringLiteral("The library password is removed."));
    // What the note program's boxes kept in clear before there was a password goes with it.
    if (stored.value()) {
        // The erase runs only when a password was set, and a failure is only a warning because the
        // password is already stored.
        if (Status erased = TypedHistories::erase(SettingsFile(session.paths().settingsPath())); !erased) {
            session.console().warning(erased.error());
        }
    }
    return kExitOk;
}

} // namespace zk::cli
