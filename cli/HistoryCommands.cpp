/*
 * Implements the history, restore and write commands, each acting on one note of the command's
 * store. Each checks its command line, then finds the note, so an unknown id fails before any
 * history or note file is touched. history lists the saved versions; restore reads version N from
 * the note's history and writes it back; write imports a file into the note. Both writes go
 * through a note file that keeps versions in the note history, marked with the command's name as
 * the reason.
 */
#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "cli/NoteKeys.h"
#include "editor/NoteFile.h"
#include "editor/NoteVersions.h"
#include "editor/documents/DocumentImport.h"

namespace zk::cli {

namespace {

// Opens the command's store and finds `noteId` in it; false, with the reason shown, when it is not there.
bool findCommandNote(Session& session, const Arguments& args, LibraryWorkspace& workspace,
                     const QString& noteId) {
    if (!openCommandStore(session, args, workspace)) {
        return false;
    }
    if (const Result<QModelIndex> found = workspace.findNote(commandStore(args), noteId); !found) {
        reportFailure(session.console(), found.error());
        return false;
    }
    return true;
}

// The note file is sealed with the library's key ring and keeps versions in the session's note
// history, each marked with `reason`.
NoteFile versionedNoteFile(const Session& session, const QString& noteId, const QString& reason) {
    NoteFile file(session.paths().storeFile(noteId), noteId, noteKeys(session));
    file.keepVersions(noteHistory(session), reason, true);
    return file;
}

} // namespace

int runHistory(Session& session, const Arguments& args) {
    if (args.operands.size() != 1 || !args.under.isEmpty() || args.top || args.raw || args.all ||
        !args.version.isEmpty()) {
        return reportUsageFailure(session.console(), QStringLiteral("history takes one note id."));
    }
    const QString id = args.operands.first();
    LibraryWorkspace workspace(session.paths());
    if (!findCommandNote(session, args, workspace, id)) {
        return kExitFailed;
    }
    // The history is read only after the note is found in the store, so an id that is not in the
    // store is refused even if a history exists for it.
    const Result<QList<NoteVersion>> versions = noteHistory(session)->file(id).list();
    if (!versions) {
        return reportFailure(session.console(), versions.error());
    }
    // Each line holds the number, local time, size, reason and summary, separated by tabs.
    for (const NoteVersion& version : versions.value()) {
        session.console().out(
            QStringLiteral("%1\t%2\t%3\t%4\t%5")
                .arg(version.number)
                .arg(version.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                .arg(version.bytes)
                .arg(version.reason, version.summary));
    }
    return kExitOk;
}

int runRestore(Session& session, const Arguments& args) {
    // versionNumber gives 0 for any text that is not a positive number, an absent --version
    // included, so the one test refuses both.
    const int number = versionNumber(args.version);
    if (args.operands.size() != 1 || number == 0 || !args.under.isEmpty() || args.top || args.raw ||
        args.all) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("restore takes one note id and --version N (N from 1)."));
    }
    const QString id = args.operands.first();
    LibraryWorkspace workspace(session.paths());
    if (!findCommandNote(session, args, workspace, id)) {
        return kExitFailed;
    }
    const Result<VersionContent> version = noteHistory(session)->file(id).read(number);
    if (!version) {
        return reportFailure(session.console(), version.error());
    }
    if (Status restored =
            restoreVersion(versionedNoteFile(session, id, QStringLiteral("restore")), version.value());
        !restored) {
        return reportFailure(session.console(), restored.error());
    }
    return kExitOk;
}

int runWrite(Session& session, const Arguments& args) {
    if (args.operands.size() != 2 || !args.under.isEmpty() || args.top || args.raw || args.all ||
        !args.version.isEmpty()) {
        return reportUsageFailure(session.console(), QStringLiteral("write takes one note id and one file."));
    }
    const QString id = args.operands.first();
    LibraryWorkspace workspace(session.paths());
    if (!findCommandNote(session, args, workspace, id)) {
        return kExitFailed;
    }
    if (Status written = importDocumentToNote(args.operands.at(1),
                                              versionedNoteFile(session, id, QStringLiteral("write")));
        !written) {
        return reportFailure(session.console(), written.error());
    }
    return kExitOk;
}

} // namespace zk::cli
