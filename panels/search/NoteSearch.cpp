/*
 * Runs a search over a list of candidate notes, testing the captions first and reading bodies only
 * for notes whose caption missed. runSearch takes the index path when NoteBodies has a
 * SearchIndex, and falls back to scanSearch when that path gives no outcome. scanSearch starts
 * worker threads that claim notes in list order through a shared BodyScan. Meanwhile the calling
 * thread walks the list in order and waits for each result, so hits and progress come out in list
 * order. Setting `stop` ends either path early and marks the outcome as stopped.
 */
#include "panels/search/NoteSearch.h"

#include "panels/search/NoteBodies.h"
#include "panels/search/SearchIndex.h"
#include "store/NoteTreeModel.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <optional>
#include <thread>
#include <vector>

namespace zk {

namespace {

SearchCandidate candidateOf(const NoteTreeModel& tree, const QModelIndex& index, bool subNote) {
    const NodeRecord& record = tree.record(index);
    return SearchCandidate{record.id, record.notebookId, record.caption, subNote};
}

// Depth-first, so each sub-note follows its parent and comes before the parent's next sibling;
// every one is marked as a sub-note.
void appendDescendants(const NoteTreeModel& tree, const QModelIndex& parent, QList<SearchCandidate>& out) {
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex child = tree.index(row, 0, parent);
        out.append(candidateOf(tree, child, true));
        appendDescendants(tree, child, out);
    }
}

// NotNeeded marks a note whose caption already matched, so its body is never read.
enum class BodyState : unsigned char { Pending, Match, NoMatch, NotNeeded };

// The body tests of one search, shared by the worker threads and the walk. Workers take notes in order, so at
// any time the notes taken are a prefix of the list and every one of them is finished before a worker ends.
class BodyScan {
public:
    BodyScan(const QList<SearchCandidate>& candidates, const std::vector<bool>& titleHits,
             const SearchWords& words, const NoteBodies& bodies, const std::atomic<bool>& stop)
        : candidates_(candidates), words_(words), bodies_(bodies), stop_(stop),
          states_(static_cast<size_t>(candidates.size())), problems_(states_.size()) {
        for (size_t i = 0; i < states_.size(); ++i) {
            states_[i].store(titleHits[i] ? BodyState::NotNeeded : BodyState::Pending);
        }
    }

    void work() {
        while (!stop_.load() && !ended_.load()) {
            // fetch_add hands each index to exactly one worker.
            const size_t i = next_.fetch_add(1);
            if (i >= states_.size()) {
                return;
            }
            if (states_[i].load() == BodyState::NotNeeded) {
                continue;
            }
            Error problem;
            const bool match = bodies_.noteBodyHasWords(
                words_.mode, candidates_.at(static_cast<qsizetype>(i)).noteId, words_.folded, &problem);
            // A problem is kept only for a note that did not match and came with a message.
            if (!match && !problem.message.isEmpty()) {
                problems_[i] = problem;
            }
            // The state is stored under the mutex, so a waiter that finds it Pending and then
            // waits cannot miss this wake.
            const QMutexLocker lock(&mutex_);
            states_[i].store(match ? BodyState::Match : BodyState::NoMatch);
            done_.wakeAll();
        }
    }

    // Waits for the body test of note `i`; false when the workers stopped before taking it.
    std::optional<bool> resultOf(size_t i) {
        QMutexLocker lock(&mutex_);
        while (states_[i].load() == BodyState::Pending) {
            // Gives up only when note i was never claimed and no worker will claim it: stopped,
            // ended, or every worker gone. A claimed note is finished by its worker, so waiting
            // goes on; the 50 ms wait re-checks the stop flags.
            if (i >= next_.load() && (stop_.load() || ended_.load() || running_ == 0)) {
                return std::nullopt;
            }
            done_.wait(&mutex_, 50);
        }
        return states_[i].load() == BodyState::Match;
    }

    // Read after resultOf has seen the note's final state; the write happened before that state
    // was stored under the mutex.
    const std::optional<Error>& problemOf(size_t i) const { return problems_[i]; }

    void workerEnded() {
        const QMutexLocker lock(&mutex_);
        --running_;
        done_.wakeAll();
    }
    // Called before any worker starts; afterwards running_ changes only under the mutex.
    void setRunning(int count) { running_ = count; }
    void end() { ended_.store(true); }

private:
    const QList<SearchCandidate>& candidates_;
    const SearchWords& words_;
    const NoteBodies& bodies_;
    const std::atomic<bool>& stop_;
    std::vector<std::atomic<BodyState>> states_;
    std::vector<std::optional<Error>> problems_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> ended_{false};
    int running_ = 0;
    QMutex mutex_;
    QWaitCondition done_;
};

} // namespace

QList<SearchCandidate> notebookCandidates(const NoteTreeModel& tree) {
    QList<SearchCandidate> candidates;
    for (const QModelIndex& index : tree.preOrder()) {
        candidates.append(candidateOf(tree, index, false));
    }
    return candidates;
}

QList<SearchCandidate> selectionCandidates(const NoteTreeModel& tree, const QModelIndexList& selection) {
    QList<SearchCandidate> candidates;
    for (const QModelIndex& index : tree.topmostInTreeOrder(selection)) {
        candidates.append(candidateOf(tree, index, false));
        appendDescendants(tree, index, candidates);
    }
    return candidates;
}

// For example, prefix "Find" with 3 hits, 10 visited of 40 and 2 sub-notes gives
// "[Find:3]10/40(2)".
QString countsText(const QString& prefix, const SearchProgress& progress, bool withSubNotes) {
    QString text = QStringLiteral("[%1:%2]%3/%4")
                       .arg(prefix)
                       .arg(progress.hits)
                       .arg(progress.visited)
                       .arg(progress.total);
    if (withSubNotes) {
        text += QStringLiteral("(%1)").arg(progress.subNotes);
    }
    return text;
}

namespace {

void count(SearchOutcome& outcome, const SearchCandidate& candidate, bool hit) {
    ++outcome.progress.visited;
    if (candidate.subNote) {
        ++outcome.progress.subNotes;
    }
    outcome.progress.caption = candidate.caption;
    if (hit) {
        ++outcome.progress.hits;
        outcome.hits.append(candidate);
    }
}

// Tests every body by reading it, on worker threads ahead of the walk.
SearchOutcome scanSearch(const QList<SearchCandidate>& candidates, const std::vector<bool>& titleHits,
                         const SearchWords& words, const NoteBodies* bodies, const std::atomic<bool>& stop,
                         const SearchStep& step) {
    SearchOutcome outcome;
    outcome.progress.total = static_cast<int>(candidates.size());
    std::optional<BodyScan> scan;
    std::vector<std::thread> workers;
    if (bodies != nullptr) {
        scan.emplace(candidates, titleHits, words, *bodies, stop);
        // One worker per ideal thread count, and at least one.
        const int count = std::max(1, QThread::idealThreadCount());
        scan->setRunning(count);
        for (int w = 0; w < count; ++w) {
            // The lambda holds `scan` by reference; the joins below finish before `scan` is
            // destroyed.
            workers.emplace_back([&scan] {
                scan->work();
                scan->workerEnded();
            });
        }
    }

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (stop.load()) {
            outcome.stopped = true;
            break;
        }
        const SearchCandidate& candidate = candidates.at(i);
        bool hit = titleHits[static_cast<size_t>(i)];
        // Without bodies, only the caption decides whether a note is a hit.
        if (!hit && scan) {
            const std::optional<bool> body = scan->resultOf(static_cast<size_t>(i));
            // The workers stopped before reaching this note, so the walk ends here as stopped.
            if (!body) {
                outcome.stopped = true;
                break;
            }
            hit = *body;
            if (const std::optional<Error>& problem = scan->problemOf(static_cast<size_t>(i))) {
                outcome.problems.append(*problem);
            }
        }
        count(outcome, candidate, hit);
        if (step) {
            step(outcome.progress, hit ? &candidate : nullptr);
        }
    }

    // end stops the workers from claiming further notes, and the joins wait for the ones still
    // reading before `scan` goes out of scope.
    if (scan) {
        scan->end();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
    return outcome;
}

// Tests the bodies through the index: brought in step first (its reading reported through `step` as notes
// visited of those to read), then asked once; only notes it cannot answer for are read. `step` is called
// for each hit and once at the end. Nothing when the index cannot be used; `problem` then says why when it
// could not be written.
std::optional<SearchOutcome> indexedSearch(const QList<SearchCandidate>& candidates,
                                           const std::vector<bool>& titleHits, const SearchWords& words,
                                           const NoteBodies& bodies, const std::atomic<bool>& stop,
                                           const SearchStep& step, std::optional<Error>& problem) {
    SearchIndex& index = *bodies.index();
    QStringList ids;
    ids.reserve(candidates.size());
    for (const SearchCandidate& candidate : candidates) {
        ids.append(candidate.noteId);
    }
    // refresh reads through the direct reader, with no cache and no index. Its progress goes to
    // `step` as notes read of notes to read, with no hit attached.
    const Result<SearchIndex::Readiness> ready =
        index.refresh(ids, bodies.direct(), stop, [&step](int done, int total) {
            if (step) {
                SearchProgress reading;
                reading.visited = done;
                reading.total = total;
                step(reading, nullptr);
            }
        });
    // A failure is stored in `problem`; runSearch puts it first among the scan's problems.
    if (!ready) {
        problem = ready.error();
        return std::nullopt;
    }
    SearchOutcome outcome;
    outcome.progress.total = static_cast<int>(candidates.size());
    // An unavailable index gives no outcome, and the caller falls back to scanning.
    if (ready.value() == SearchIndex::Readiness::Unavailable) {
        return std::nullopt;
    }
    // A refresh interrupted by `stop` ends the search without a scan.
    if (ready.value() == SearchIndex::Readiness::Stopped) {
        outcome.stopped = true;
        return outcome;
    }
    // A damaged index is dropped by the index itself and built again; this search reads the notes instead.
    const Result<QSet<QString>> holding = index.notesWithWords(words.mode, words.folded);
    if (!holding) {
        return std::nullopt;
    }
    bool reported = false;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (stop.load()) {
            outcome.stopped = true;
            break;
        }
        const SearchCandidate& candidate = candidates.at(i);
        bool hit = titleHits[static_cast<size_t>(i)] || holding->contains(candidate.noteId);
        // Notes the index does not hold are read directly, and their read errors are kept as
        // problems.
        if (!hit && !index.unheld().isEmpty() && index.unheld().contains(candidate.noteId)) {
            Error unreadable;
            hit = bodies.noteBodyHasWords(words.mode, candidate.noteId, words.folded, &unreadable);
            if (!hit && !unreadable.message.isEmpty()) {
                outcome.problems.append(unreadable);
            }
        }
        count(outcome, candidate, hit);
        // Tracks whether the last candidate was already reported through `step`, so the final
        // progress is reported once at the end without a duplicate.
        reported = hit;
        if (hit && step) {
            step(outcome.progress, &candidate);
        }
    }
    if (!reported && step) {
        step(outcome.progress, nullptr);
    }
    return outcome;
}

} // namespace

SearchOutcome runSearch(const QList<SearchCandidate>& candidates, const SearchWords& words,
                        const NoteBodies* bodies, const std::atomic<bool>& stop, const SearchStep& step) {
    // Every caption is matched up front; both search paths use these results.
    std::vector<bool> titleHits(static_cast<size_t>(candidates.size()));
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        titleHits[static_cast<size_t>(i)] = matchWords(words.mode, candidates.at(i).caption, words.folded);
    }
    std::optional<Error> indexProblem;
    if (bodies != nullptr && bodies->index() != nullptr) {
        if (std::optional<SearchOutcome> indexed =
                indexedSearch(candidates, titleHits, words, *bodies, stop, step, indexProblem)) {
            return std::move(*indexed);
        }
    }
    // Also runs when `bodies` is null, and then only captions are tested.
    SearchOutcome outcome = scanSearch(candidates, titleHits, words, bodies, stop, step);
    if (indexProblem) {
        // The index problem comes first, ahead of the problems of individual notes.
        outcome.problems.prepend(*indexProblem);
    }
    return outcome;
}

} // namespace zk
