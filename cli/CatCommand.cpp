#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "cli/NoteKeys.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/rtf/RtfWriter.h"
#include "panels/search/NoteBodies.h"

namespace zk::cli {

int runCat(Session& session, const Arguments& args) {
    const QString format = args.format.isEmpty() ? QStringLiteral("txt") : args.format;
    if (args.operands.size() != 1 || (format != QLatin1String("txt") && format != QLatin1String("rtf")) ||
        !args.under.isEmpty() || args.top || args.raw || args.all) {
        return reportUsageFailure(session.console(),
                                  QStringLiteral("cat takes one note id and optionally --format txt "
                                                 "or --format rtf."));
    }
    const QString id = args.operands.first();
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    if (const Result<QModelIndex> found = workspace.findNote(which, id); !found) {
        return reportFailure(session.console(), found.error());
    }
    const NoteFile file(session.paths().storeFile(id), id, noteKeys(session));
    const Result<NoteFileContent> content = file.read();
    if (!content) {
        return reportFailure(session.console(), content.error());
    }
    for (const Error& problem : content->problems) {
        session.console().warning(problem);
    }
    BodyReadResult body;
    if (content->hasBody) {
        body = BodyFormat::read(content->body);
        for (const QString& problem : body.problems) {
            session.console().warning(Error{problem, file.path()});
        }
    }
    if (format == QLatin1String("rtf")) {
        session.console().out(QString::fromLatin1(RtfWriter::writeBody(body.body, content->pictures)));
    } else {
        session.console().out(plainText(body.body));
    }
    return kExitOk;
}

} // namespace zk::cli
