/*
 * Holds what every command-line run shares: the program paths, the scrambler, the library archive,
 * the language text and the console. The members are built in their declared order, and each one
 * uses those built before it. `unlock` asks a `LibraryPassword` whether a password is set, reads
 * one from the environment or standard input, and verifies it. Verifying may finish a re-key that
 * was cut short, reporting through `rekeyProgress`, and `warnUnsealed` then reports the notes that
 * stayed under the old key. `notebookId` matches a requested id against the library's notebook
 * list.
 */
#include "cli/Session.h"

#include "cli/RefusingDialogs.h"
#include "platform/Platform.h"
#include "store/LibraryPassword.h"
#include "store/WordList.h"

namespace zk::cli {

namespace {

QString languagePathOf(const AppPaths& paths) {
    return paths.languageDir() + QStringLiteral("ZelkorNoteBook_") +
           languageSuffix(systemPlatform().systemLanguage()) + QStringLiteral(".SEK");
}

} // namespace

// The scrambler is built from `paths_` and the library from both `paths_` and `scrambler_`, so the
// declaration order in the header must stay as it is.
Session::Session(const QString& programDir, Console& console)
    : paths_(programDir), scrambler_(WordList::forProgram(paths_)), library_(paths_, scrambler_),
      language_(languagePathOf(paths_)), console_(console) {}

RekeyProgress Session::rekeyProgress() {
    // `told` starts at -1, so the first call (done 0, tenth 0) always prints. With total 250, done
    // 24 gives tenth 0 and prints nothing new, while done 25 gives tenth 1 and prints. A total of
    // 0 gives tenth 10, which prints once. Each returned function keeps its own `told`. It also
    // captures `this`, so it must not outlive the Session.
    return [this, told = -1](int done, int total) mutable -> void {
        const int tenth = total == 0 ? 10 : done * 10 / total;
        if (tenth == told) {
            return;
        }
        told = tenth;
        console_.progress(QStringLiteral("encrypting the note files anew under the new key: %1 of %2")
                              .arg(done)
                              .arg(total));
    };
}

void Session::warnUnsealed(const QList<Error>& left) {
    for (const Error& note : left) {
        console_.warning(Error{QStringLiteral("kept under the previous key: ") + note.message, note.path});
    }
}

bool Session::unlock(LibraryPassword::Pending pending) {
    RefusingDialogs dialogs;
    const LibraryPassword password(library_, language_, dialogs, rekeyProgress());
    const Result<bool> isSet = password.isSet();
    if (!isSet) {
        console_.error(isSet.error());
        return false;
    }
    // Without a password nothing is read from standard input, and the library opens as it is.
    if (!isSet.value()) {
        return true;
    }
    std::optional<QString> answer;
    // A variable that is set but empty is still used, and input is not read in its place; the
    // empty answer is then refused below.
    if (qEnvironmentVariableIsSet("ZELKOR_PASSWORD")) {
        answer = qEnvironmentVariable("ZELKOR_PASSWORD");
    } else {
        answer = console_.readLine(QStringLiteral("Library password: "));
    }
    // End of input (no value) and an empty line are both refused.
    if (!answer || answer->isEmpty()) {
        console_.error(
            Error{QStringLiteral("The library has a password: give it in ZELKOR_PASSWORD or on the "
                                 "first line of standard input."),
                  library_.path()});
        return false;
    }
    // `pending` decides whether a cut-short re-key is finished here. Its progress goes through the
    // reporter given to `password`.
    const Result<bool> verified = password.verify(*answer, pending);
    if (!verified) {
        console_.error(verified.error());
        return false;
    }
    if (!verified.value()) {
        console_.error(Error{QStringLiteral("The library password is wrong."), library_.path()});
        return false;
    }
    // Runs only after a successful verification, so notes left under the previous key are reported
    // only for a correct password.
    warnUnsealed(password.notesLeftUnsealed());
    return true;
}

Result<QString> Session::notebookId(const QString& requested) const {
    const Result<QList<NotebookEntry>> notebooks = library_.notebooks();
    if (!notebooks) {
        return notebooks.error();
    }
    for (const NotebookEntry& entry : notebooks.value()) {
        // An empty `requested` matches the first entry, which gives the first notebook of the
        // index. Otherwise only an exact id matches.
        if (requested.isEmpty() || entry.id == requested) {
            return entry.id;
        }
    }
    if (requested.isEmpty()) {
        return Result<QString>::fail(QStringLiteral("The library lists no notebook."), library_.path());
    }
    return Result<QString>::fail(
        QStringLiteral("The library lists no notebook with the id %1.").arg(requested), library_.path());
}

} // namespace zk::cli
