/*
 * Prints the body of one note, or one of its kept versions, to standard output as plain text or as
 * rich text. It checks the arguments first. It then opens the notebook or the diary only to
 * confirm the note is there, reads the note file or the kept version, and shows each reading
 * problem as a warning. Then it decodes the stored body and writes it in the chosen format.
 */
#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "cli/NoteKeys.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/rtf/RtfWriter.h"
#include "panels/search/NoteBodies.h"

namespace zk::cli {

namespace {

// A kept version, shown like the body it once was.
Result<NoteFileContent> keptVersion(const Session& session, const QString& noteId, int number) {
    // The error of a failed read of the version is passed on unchanged as the result.
    Result<VersionContent> kept = noteHistory(session)->file(noteId).read(number);
    if (!kept) {
        return kept.error();
    }
    NoteFileContent content;
    // hasBody is set so the version's body is decoded like a live note body, and its pictures go
    // along so the rich text output can include them.
    content.hasBody = true;
    content.body = std::move(kept->body);
    content.pictures = std::move(kept->pictures);
    return content;
}

} // namespace

int runCat(Session& session, const Arguments& args) {
    const QString format = args.format.isEmpty() ? QStringLiteral("txt") : args.format;
    const int version = versionNumber(args.version);
    // --diary is not refused, because it selects the store the note is looked up in. --under,
    // --top, --raw and --all have no meaning here.
    if (args.operands.size() != 1 || (format != QLatin1String("txt") && format != QLatin1String("rtf")) ||
        !args.under.isEmpty() || args.top || args.raw || args.all ||
        (!args.version.isEmpty() && version == 0)) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("cat takes one note id and optionally --format txt "
                                                 "or --format rtf and --version N (N from 1)."));
    }
    const QString id = args.operands.first();
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    // The note's presence in the chosen store is only checked; the file read below is found from
    // the id alone.
    if (const Result<QModelIndex> found = workspace.findNote(which, id); !found) {
        return reportFailure(session.console(), found.error());
    }
    const NoteFile file(session.paths().storeFile(id), id, noteKeys(session));
    const Result<NoteFileContent> content = version > 0 ? keptVersion(session, id, version) : file.read();
    if (!content) {
        return reportFailure(session.console(), content.error());
    }
    for (const Error& problem : content->problems) {
        session.console().warning(problem);
    }
    BodyReadResult body;
    // Without a body, `body` stays default-constructed and the output is that of an empty body.
    if (content->hasBody) {
        body = BodyFormat::read(content->body);
        for (const QString& problem : body.problems) {
            // These warnings name the note file even when the text came from a kept version.
            session.console().warning(Error{problem, file.path()});
        }
    }
    if (format == QLatin1String("rtf")) {
        // The writer's bytes are turned into text one byte per character.
        session.console().out(QString::fromLatin1(RtfWriter::writeBody(body.body, content->pictures)));
    } else {
        session.console().out(plainText(body.body));
    }
    return kExitOk;
}

} // namespace zk::cli
