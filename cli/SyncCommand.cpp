/*
 * Runs the sync command. It checks the options, loads the sync state and the remembered account,
 * and requires a valid server address. It then takes the library password and verifies it against
 * the local library, unless the library does not exist yet (joining). The server password comes
 * from the environment, from the password kept for this user, or from a prompt. A SyncEngine runs
 * with these settings, and is retried once with a fresh engine when it fails for want of the
 * server copy's library password. Only after a successful run are the account and the password
 * remembered and the summary printed.
 */
#include "cli/Commands.h"
#include "cli/RefusingDialogs.h"
#include "store/LibraryPassword.h"
#include "sync/SyncAccount.h"
#include "sync/SyncEngine.h"

namespace zk::cli {

namespace {

// A variable that is set wins even when empty. The prompt is read only when the variable is
// absent, and end of input gives no value.
std::optional<QString> fromEnvironmentOr(Console& console, const char* variable, const QString& prompt) {
    if (qEnvironmentVariableIsSet(variable)) {
        return qEnvironmentVariable(variable);
    }
    return console.readLine(prompt);
}

// Which library password the engine asked for, and why.
QString passwordPrompt(sync::SyncEngine::PasswordWanted wanted) {
    // `OtherLibrary` and `None` fall through to the general prompt for the server copy's password.
    switch (wanted) {
    case sync::SyncEngine::PasswordWanted::ChangedElsewhere:
        return QStringLiteral("The library password was changed on another machine. New library password: ");
    case sync::SyncEngine::PasswordWanted::PreviousHere:
        return QStringLiteral("The server holds the library under its previous password. Previous library "
                              "password: ");
    case sync::SyncEngine::PasswordWanted::OtherLibrary:
    case sync::SyncEngine::PasswordWanted::None:
        break;
    }
    return QStringLiteral("Password of the library on the server: ");
}

} // namespace

int runSync(Session& session, const Arguments& args) {
    Console& console = session.console();
    // Rejects operands and every option that sync does not use.
    if (!args.operands.isEmpty() || args.top || args.diary || args.raw || !args.under.isEmpty()) {
        return reportUsageFailure(
            console, QStringLiteral("sync takes only --server URL, --user NAME and --merge-local."));
    }
    const LibraryArchive& library = session.library();
    sync::SyncState state(session.paths().dataDir());
    if (Status loaded = state.load(); !loaded) {
        return reportFailure(console, loaded.error());
    }
    const sync::SyncAccount account = sync::SyncAccount::readFrom(state);
    // Values from the command line override the remembered account, and the result is written back
    // after a successful sync.
    const QString server = args.server.isEmpty() ? account.server : args.server;
    const QString user = args.user.isEmpty() ? account.user : args.user;
    if (server.isEmpty()) {
        return reportUsageFailure(
            console, QStringLiteral("sync needs --server URL (and --user NAME) the first time."));
    }
    const QUrl url(server, QUrl::StrictMode);
    // Any address problem at all is refused with one message, whatever its kind.
    if (sync::addressProblem(url) != sync::AddressProblem::None) {
        return reportUsageFailure(console,
                                  QStringLiteral("the server must be an https:// address (http:// only to "
                                                 "this machine), without a user or password in it."));
    }

    // With no local library there is nothing to verify the password against, so the engine alone
    // checks it against the server's copy.
    const bool joining = !library.exists();
    const std::optional<QString> libraryPassword =
        fromEnvironmentOr(console, "ZELKOR_PASSWORD", QStringLiteral("Library password: "));
    if (!libraryPassword || libraryPassword->isEmpty()) {
        return reportFailure(console,
                             Error{QStringLiteral("Syncing needs the library password: give it in "
                                                  "ZELKOR_PASSWORD or on the first line of standard input."),
                                   library.path()});
    }
    if (!joining) {
        RefusingDialogs dialogs;
        const LibraryPassword password(library, session.language(), dialogs, session.rekeyProgress());
        const Result<bool> isSet = password.isSet();
        if (!isSet) {
            return reportFailure(console, isSet.error());
        }
        // A library with no password set is refused, since its notes would reach the server
        // readable.
        if (!isSet.value()) {
            return reportFailure(console,
                                 Error{QStringLiteral("Syncing needs a library password: without one the "
                                                      "server could read every note. Set one first "
                                                      "(zelkor passwd)."),
                                       library.path()});
        }
        // `Finish` completes a re-key that was cut short before syncing, with progress on the
        // console.
        const Result<bool> verified = password.verify(*libraryPassword, LibraryPassword::Pending::Finish);
        if (!verified) {
            return reportFailure(console, verified.error());
        }
        if (!verified.value()) {
            return reportFailure(console,
                                 Error{QStringLiteral("The library password is wrong."), library.path()});
        }
        session.warnUnsealed(password.notesLeftUnsealed());
    }

    std::optional<QString> serverPassword;
    // Order of sources: ZELKOR_SYNC_PASSWORD, then the password kept for `user` (only for an
    // existing library), then a prompt. End of input at the prompt leaves an empty password, which
    // goes to the engine instead of stopping here.
    if (qEnvironmentVariableIsSet("ZELKOR_SYNC_PASSWORD")) {
        serverPassword = qEnvironmentVariable("ZELKOR_SYNC_PASSWORD");
    } else if (!joining) {
        serverPassword = sync::keptPassword(state, library, user);
    }
    if (!serverPassword) {
        serverPassword = console.readLine(QStringLiteral("Server password: "));
    }
    if (!serverPassword) {
        serverPassword = QString();
    }
    QString machine = account.machine;
    // The machine name is remembered after the first sync, so the default is taken only once.
    if (machine.isEmpty()) {
        machine = sync::defaultMachineName();
    }

    // The server copy's library password is empty unless ZELKOR_SERVER_LIBRARY_PASSWORD gives one.
    sync::SyncSettings settings{url,
                                user,
                                *serverPassword,
                                machine,
                                *libraryPassword,
                                qEnvironmentVariable("ZELKOR_SERVER_LIBRARY_PASSWORD"),
                                args.mergeLocal};
    sync::SyncEngine engine(session.paths(), library, settings);
    // The progress function captures `console` by reference. The engine lives only within this
    // function, so the reference stays valid.
    engine.setProgress([&console](const QString& line) { console.progress(line); });
    Result<sync::SyncSummary> done = engine.run();
    // The library password changed on one machine: the server's copy opens with another one, asked once.
    if (const auto wanted = engine.passwordWanted(); !done &&
                                                     wanted != sync::SyncEngine::PasswordWanted::None &&
                                                     settings.serverLibraryPassword.isEmpty()) {
        const std::optional<QString> typed = console.readLine(passwordPrompt(wanted));
        if (typed && !typed->isEmpty()) {
            settings.serverLibraryPassword = *typed;
            // A new engine is built with the updated settings instead of running the first one
            // again.
            sync::SyncEngine again(session.paths(), library, settings);
            again.setProgress([&console](const QString& line) { console.progress(line); });
            done = again.run();
        }
    }
    if (!done) {
        return reportFailure(console, done.error());
    }

    // Remembered once the server accepted them; the password only sealed with the library's key.
    if (Status reloaded = state.load(); !reloaded) {
        return reportFailure(console, reloaded.error());
    }
    sync::SyncAccount remembered = sync::SyncAccount::readFrom(state);
    remembered.server = server;
    remembered.user = user;
    remembered.machine = machine;
    remembered.writeTo(state);
    // An empty password is not kept. The result of keeping it is discarded, so a failure there
    // does not fail the sync.
    if (!serverPassword->isEmpty()) {
        (void)sync::keepPassword(state, library, *serverPassword);
    }
    if (Status saved = state.saveSettings(); !saved) {
        return reportFailure(console, saved.error());
    }

    const sync::SyncSummary& summary = done.value();
    // Prints, for example, "synced: 3 downloaded, 1 uploaded, 0 merged, 2 removed here". The "
    // (manifest by …)" part is added only when the engine reports a commit method.
    console.out(QStringLiteral("%1: %2 downloaded, %3 uploaded, %4 merged, %5 removed here%6")
                    .arg(summary.joined ? QStringLiteral("joined") : QStringLiteral("synced"))
                    .arg(summary.downloaded)
                    .arg(summary.uploaded)
                    .arg(summary.merged)
                    .arg(summary.removedHere)
                    .arg(summary.commitMethod.isEmpty()
                             ? QString()
                             : QStringLiteral(" (manifest by %1)").arg(summary.commitMethod)));
    for (const QString& conflict : summary.conflicts) {
        console.out(QStringLiteral("conflict copy: ") + conflict);
    }
    if (!summary.keptAside.isEmpty()) {
        // Printed only when the local library was set aside because it now opens with the server
        // copy's password.
        console.out(
            QStringLiteral("merged in: %1 notes of this library, which now opens with the password of the "
                           "library on the server; as it was before, it is kept in %2")
                .arg(summary.mergedInNotes)
                .arg(summary.keptAside));
    }
    for (const QString& notebook : summary.renamedNotebooks) {
        console.out(QStringLiteral("notebook renamed: ") + notebook);
    }
    return kExitOk;
}

} // namespace zk::cli
