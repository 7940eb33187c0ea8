/*
 * Imports one or more files into the command's store, optionally under an existing note.
 * importDocuments drives the work and calls back through ImportSteps to reserve note ids, add
 * prepared notes under the anchor, make a note file for an id, and read bundle files. Every id
 * added by a step is collected and printed once all files are done. Then each file's warnings and
 * error are shown, and any file error makes the exit status a failure.
 */
#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "cli/NoteKeys.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/ImportDocuments.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"

#include <QFileInfo>

namespace zk::cli {

int runImport(Session& session, const Arguments& args) {
    if (args.operands.isEmpty() || args.top || args.diary || args.raw || args.all) {
        return reportUsageFailure(
            session.console(),
            QStringLiteral("import takes one or more files and optionally --under NOTE_ID."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    // Bundles rebuild the tree, so the anchor is looked up afresh for every file.
    const auto anchor = [&]() -> Result<QModelIndex> {
        if (args.under.isEmpty()) {
            return QModelIndex();
        }
        return workspace.findNote(which, args.under);
    };
    // Looking the anchor up once before any import refuses an unknown --under id before a single
    // file is touched.
    if (const Result<QModelIndex> found = anchor(); !found) {
        return reportFailure(session.console(), found.error());
    }
    const KeyRing keys = noteKeys(session);
    const QString dataDir = session.paths().dataDir();
    QStringList added;

    ImportSteps steps;
    steps.reserveNoteId = [&]() -> Result<QString> {
        return workspace.lifecycle().reserveNoteId();
    };
    steps.addNotes = [&](const QList<PreparedNote>& notes) -> Status {
        const Result<QModelIndex> under = anchor();
        if (!under) {
            return under.status();
        }
        // Notes are added only while the anchor still resolves, and their ids are recorded for the
        // listing at the end.
        if (Status joined = workspace.lifecycle().addPreparedNotes(1, notes, under.value()); !joined) {
            return joined;
        }
        for (const PreparedNote& note : notes) {
            added.append(note.id);
        }
        return {};
    };
    steps.noteFile = [&](const QString& id) -> NoteFile {
        // The note file takes the data folder, the id and the .SKK suffix as its name, and is
        // sealed with the library's key ring.
        return NoteFile(dataDir + id + QStringLiteral(".SKK"), id, keys);
    };
    steps.importBundle = [&](const QString& path) -> Status {
        Result<BundleReader> bundle = BundleReader::open(path, session.scrambler());
        if (!bundle) {
            return bundle.status();
        }
        if (bundle->needsPassword()) {
            // Without --password-stdin no password is read, so a guarded bundle fails with the
            // reason instead of waiting on input.
            const std::optional<QString> password =
                args.passwordStdin ? session.console().readLine() : std::optional<QString>();
            if (!password) {
                return Status::fail(QStringLiteral("The bundle is guarded by a password; give it on standard "
                                                   "input with --password-stdin."),
                                    path);
            }
            if (Status unlocked = bundle->unlock(*password); !unlocked) {
                return unlocked;
            }
        }
        const Result<QModelIndex> under = anchor();
        if (!under) {
            return under.status();
        }
        const Result<BundleImportReport> report = importBundle(
            bundle.value(), workspace.store(which), workspace.lifecycle(), under.value(), dataDir, keys);
        if (!report) {
            return report.status();
        }
        // A bundle supplies its own new ids, which join the same list as the documents' ids.
        added.append(report->newIds);
        for (const QString& caption : report->withoutBody) {
            session.console().warning(Error{
                QStringLiteral(
                    "The note \"%1\" was imported without a body: the bundle holds no note file for it.")
                    .arg(caption),
                path});
        }
        return {};
    };
    const QList<ImportedFile> files = importDocuments(args.operands, steps, DocumentConverters::onSystem());
    // std::as_const keeps the range loop from detaching the list's shared data.
    for (const QString& id : std::as_const(added)) {
        session.console().out(id);
    }
    bool failed = false;
    for (const ImportedFile& file : files) {
        for (const QString& warning : file.warnings) {
            session.console().warning(Error{warning, file.path});
        }
        if (file.error) {
            session.console().error(*file.error);
            failed = true;
        }
    }
    return failed ? kExitFailed : kExitOk;
}

} // namespace zk::cli
