#include "cli/CommandStore.h"
#include "cli/Commands.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/NoteSearch.h"
#include "panels/search/SearchIndex.h"
#include "panels/search/SearchWords.h"

namespace zk::cli {

int runSearch(Session& session, const Arguments& args) {
    if (args.operands.isEmpty() || args.top || args.raw) {
        return reportUsageFailure(
            session.console(),
            QStringLiteral("search takes the search words and optionally --body and --under "
                           "NOTE_ID."));
    }
    const SearchWords words = parseSearchWords(args.operands.join(QLatin1Char(' ')));
    if (words.isEmpty()) {
        return reportUsageFailure(session.console(), QStringLiteral("the search text holds no words."));
    }
    LibraryWorkspace workspace(session.paths());
    if (!openCommandStore(session, args, workspace)) {
        return kExitFailed;
    }
    const LibraryWorkspace::Store which = commandStore(args);
    QList<SearchCandidate> candidates;
    if (args.under.isEmpty()) {
        candidates = notebookCandidates(workspace.store(which).tree());
    } else {
        const Result<QModelIndex> found = workspace.findNote(which, args.under);
        if (!found) {
            return reportFailure(session.console(), found.error());
        }
        candidates = selectionCandidates(workspace.store(which).tree(), {found.value()});
    }

    // The index spares a fresh process from decrypting every note file again; it reads only the notes
    // changed since the last search.
    SearchIndex index(session.paths().dataDir(), session.library().dataKeys());
    const NoteBodies bodies(session.paths().dataDir(), session.library().keyRing(), nullptr, &index);
    const std::atomic<bool> never{false};
    const SearchOutcome outcome = zk::runSearch(candidates, words, args.body ? &bodies : nullptr, never);
    // A note whose body cannot be read counts as not matching; the reason is shown and the search goes on.
    for (const Error& problem : outcome.problems) {
        session.console().warning(problem);
    }
    for (const SearchCandidate& hit : outcome.hits) {
        session.console().out(hit.noteId + QLatin1Char('\t') + hit.caption);
    }
    session.console().out(QStringLiteral("%1 hits.").arg(outcome.hits.size()));
    return kExitOk;
}

} // namespace zk::cli
