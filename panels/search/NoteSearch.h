#pragma once

#include "base/Result.h"
#include "panels/search/SearchWords.h"

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <atomic>
#include <functional>

namespace zk {

class NoteBodies;
class NoteTreeModel;

// One note the search tests, and a hit row: note id, notebook id, caption.
struct SearchCandidate {
    QString noteId;
    QString notebookId;
    QString caption;
    bool subNote = false; // reached as a descendant of a selected note
};

// Every note of a tree in tree order (expanded or not).
QList<SearchCandidate> notebookCandidates(const NoteTreeModel& tree);
// The selected notes in tree order, each followed by its descendants. A selected note that lies below another
// selected note is searched once, with its ancestor.
QList<SearchCandidate> selectionCandidates(const NoteTreeModel& tree, const QModelIndexList& selection);

struct SearchProgress {
    int visited = 0;
    int total = 0;
    int hits = 0;
    int subNotes = 0;
    QString caption; // of the note just tested
};

struct SearchOutcome {
    QList<SearchCandidate> hits; // in tree order
    QList<Error> problems;       // note files that could not be read; those notes did not match
    SearchProgress progress;     // the counts at the end
    bool stopped = false;        // the stop flag ended the walk before the last note
};

// The counts shown under the search box: "[" prefix ":" hits "]" visited "/" total, with "(" sub-notes ")"
// after it when `withSubNotes`.
QString countsText(const QString& prefix, const SearchProgress& progress, bool withSubNotes);

// Called on the calling thread after each note, in order, with the hit when the note matched.
using SearchStep = std::function<void(const SearchProgress& progress, const SearchCandidate* hit)>;

// Tests the candidates in order: the caption first, then, when `bodies` is given and the caption does not
// match, the body text. Bodies are read and scanned by worker threads ahead of the walk while the calling
// thread reports each note in order through `step` (which may run pending events). `stop` is read between
// notes: once it is set, the note being tested completes, the walk ends and the hits found so far are kept.
SearchOutcome runSearch(const QList<SearchCandidate>& candidates, const SearchWords& words,
                        const NoteBodies* bodies, const std::atomic<bool>& stop, const SearchStep& step = {});

} // namespace zk
