/*
 * Drives runSearch over 140 generated notes whose files sit in a temporary folder and whose rows
 * sit in a note tree. The tests cover counts in titles and bodies, the tree order of hits,
 * unreadable and missing files, stopping mid-walk, reuse of cached text, the selection scope with
 * descendants, and body matching on an empty word list. Each test gets a fresh fixture: SetUp
 * writes every note file and builds the tree. search() then takes the whole notebook as
 * candidates, sharing one cache and one stop flag.
 */
#include "panels/search/NoteSearch.h"

#include "SearchFixture.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "panels/search/NoteBodies.h"
#include "store/NoteTreeModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

// Every tree row records this notebook id, and the hits must carry it back.
const QString kNotebook = QStringLiteral("100000000099990001");

class NoteSearchTest : public ::testing::Test {
protected:
    static constexpr int kCount = 140;

    // Members are set up in declaration order, so `dir` exists before `dataDir` and `keys` are
    // derived from its path.
    QTemporaryDir dir;
    QString dataDir = dir.path() + QStringLiteral("/");
    KeyRing keys = keysIn(dir.path());
    QList<PlantedNote> notes = plantNotes(kCount);
    NoteTreeModel tree{NoteTreeModel::Kind::Notes};
    // Outlives each search of a test, so a later search can reuse text read by an earlier one.
    BodyTextCache cache;
    // runSearch takes this by reference, and a step callback may set it to end the walk.
    std::atomic<bool> stop{false};

    void SetUp() override {
        for (const PlantedNote& note : notes) {
            writeNoteFile(dataDir, keys, note);
        }
        addToTree(tree, notes, kNotebook);
    }

    // Without bodies the NoteBodies pointer is null and only captions are matched. `bodies` lives
    // for this call only, while `cache` outlives it.
    SearchOutcome search(const QString& text, bool withBodies, const SearchStep& step = {}) {
        const NoteBodies bodies(dataDir, keys, &cache);
        return runSearch(notebookCandidates(tree), parseSearchWords(text), withBodies ? &bodies : nullptr,
                         stop, step);
    }
};

QStringList IdsOf(const QList<SearchCandidate>& hits) {
    QStringList ids;
    for (const SearchCandidate& hit : hits) {
        ids.append(hit.noteId);
    }
    return ids;
}

} // namespace

TEST_F(NoteSearchTest, CountsPlantedWordsInTitlesAndBodies) {
    struct CountCase {
        const char* text;
        int titlesOnly;
        int withBodies;
    };
    // Counts follow the planting rules: APPLE in every 10th caption, the Chinese phrase in every
    // 7th body and ZEBRA in every 13th. A part of a word inside a run of Chinese still matches.
    // "|" takes any word: multiples of 10 or 7 under 140 give 14 + 20 - 2 = 32. A space needs all
    // words: multiples of both 7 and 13 are 0 and 91, which gives 2.
    const CountCase cases[] = {
        {"apple", multiplesOfEither(kCount, 10, 10), multiplesOfEither(kCount, 10, 10)},
        {"苹果派", 0, multiplesOfEither(kCount, 7, 7)},
        {"果派", 0, multiplesOfEither(kCount, 7, 7)},
        {"zebra", 0, multiplesOfEither(kCount, 13, 13)},
        {"Apple|苹果派", multiplesOfEither(kCount, 10, 10), multiplesOfEither(kCount, 10, 7)},
        {"苹果派 zebra", 0, multiplesOfEither(kCount, 91, 91)},
        {"nowhere", 0, 0},
    };
    for (const CountCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(search(text, false).hits.size(), c.titlesOnly) << c.text;
        const SearchOutcome withBodies = search(text, true);
        EXPECT_EQ(withBodies.hits.size(), c.withBodies) << c.text;
        // Every search with bodies visits all 140 notes and reports no problem.
        EXPECT_EQ(withBodies.progress.visited, kCount);
        EXPECT_TRUE(withBodies.problems.isEmpty());
    }
}

TEST_F(NoteSearchTest, HitsComeInTreeOrderWithTheirRows) {
    const SearchOutcome outcome = search(QStringLiteral("苹果派|apple"), true);
    ASSERT_FALSE(outcome.hits.isEmpty());
    QStringList expected;
    for (int i = 0; i < kCount; ++i) {
        if (i % 7 == 0 || i % 10 == 0) {
            expected.append(notes.at(i).id);
        }
    }
    // Notes are appended in index order, so tree order is index order and the expected list
    // follows the same rule.
    EXPECT_EQ(IdsOf(outcome.hits), expected);
    // The second hit is note 7, after note 0, and it carries its caption and its notebook.
    EXPECT_EQ(outcome.hits.at(1).caption, notes.at(7).caption);
    EXPECT_EQ(outcome.hits.at(1).notebookId, kNotebook);
}

TEST_F(NoteSearchTest, UnreadableNoteFileDoesNotMatchAndTheSearchGoesOn) {
    // Note 7 carries the planted word; its file becomes bytes that are no archive.
    const QString broken = dataDir + notes.at(7).id + QStringLiteral(".SKK");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a note file at all");
    file.close();
    // Note 14 has no file at all: a note never saved has no body and is no problem.
    QFile::remove(dataDir + notes.at(14).id + QStringLiteral(".SKK"));

    const SearchOutcome outcome = search(QStringLiteral("苹果派"), true);
    // Notes 7 and 14 both hold the phrase, so both drop out of the hits. Only the damaged file is
    // reported, because a missing file is no problem.
    EXPECT_EQ(outcome.hits.size(), multiplesOfEither(kCount, 7, 7) - 2);
    EXPECT_FALSE(IdsOf(outcome.hits).contains(notes.at(7).id));
    EXPECT_EQ(outcome.progress.visited, kCount);
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_EQ(outcome.problems.first().path, broken);
}

TEST_F(NoteSearchTest, StopEndsTheWalkAfterTheCurrentNoteAndKeepsTheHits) {
    int steps = 0;
    const SearchOutcome outcome =
        search(QStringLiteral("苹果派"), true, [&](const SearchProgress& progress, auto) {
            if (++steps == 30) {
                stop = true;
            }
            EXPECT_EQ(progress.visited, steps);
        });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.progress.visited, 30);
    EXPECT_EQ(outcome.hits.size(), multiplesOfEither(30, 7, 7));
}

TEST_F(NoteSearchTest, CachedTextIsReusedUntilTheNoteFileChanges) {
    EXPECT_EQ(search(QStringLiteral("zebra"), true).hits.size(), multiplesOfEither(kCount, 13, 13));
    // After the first search the cache holds one entry per note file.
    EXPECT_EQ(cache.size(), kCount);

    PlantedNote changed = notes.at(1);
    changed.body = QStringLiteral("now a Zebra lives here, and more text makes the file larger");
    // The longer body changes the file, so its cached text must not be used. Note 1 is no multiple
    // of 13, so the lowercase query now finds exactly one more hit, through "Zebra".
    writeNoteFile(dataDir, keys, changed);
    const SearchOutcome again = search(QStringLiteral("zebra"), true);
    EXPECT_EQ(again.hits.size(), multiplesOfEither(kCount, 13, 13) + 1);
    EXPECT_TRUE(IdsOf(again.hits).contains(changed.id));
}

TEST_F(NoteSearchTest, SelectionScopeSearchesEachNoteOnceWithItsDescendants) {
    // Notes 0-4 form a chain; note 2 lies below note 0 and is selected as well.
    const QModelIndex first = tree.findById(notes.at(0).id);
    const QModelIndex inside = tree.findById(notes.at(2).id);
    const QModelIndex other = tree.findById(notes.at(10).id);
    // Note 2 lies under note 0, so it is not repeated: the candidates are notes 0–4 and 10–14.
    // They come in tree order, not selection order. The selected roots are not sub-notes, and
    // their 8 descendants are.
    const QList<SearchCandidate> candidates = selectionCandidates(tree, {inside, other, first});
    ASSERT_EQ(candidates.size(), 10);
    EXPECT_EQ(candidates.at(0).noteId, notes.at(0).id);
    EXPECT_FALSE(candidates.at(0).subNote);
    EXPECT_TRUE(candidates.at(1).subNote);
    EXPECT_EQ(candidates.at(5).noteId, notes.at(10).id);

    const NoteBodies bodies(dataDir, keys, &cache);
    const SearchOutcome outcome =
        runSearch(candidates, parseSearchWords(QStringLiteral("apple")), &bodies, stop);
    // Only the captions of notes 0 and 10 in this scope carry APPLE.
    EXPECT_EQ(IdsOf(outcome.hits), (QStringList{notes.at(0).id, notes.at(10).id}));
    EXPECT_EQ(outcome.progress.subNotes, 8);
    // The text shows the label with the hit count, then visited over all candidates, then the
    // sub-notes in parentheses.
    EXPECT_EQ(countsText(QStringLiteral("Hits"), outcome.progress, true), QStringLiteral("[Hits:2]10/10(8)"));

    // An empty selection gives no candidates, and an empty candidate list gives no hits.
    EXPECT_TRUE(selectionCandidates(tree, {}).isEmpty());
    EXPECT_TRUE(runSearch({}, parseSearchWords(QStringLiteral("apple")), &bodies, stop).hits.isEmpty());
}

TEST_F(NoteSearchTest, BodyWithAnEmptyWordListMatchesInEveryMode) {
    // Built without a cache.
    const NoteBodies bodies(dataDir, keys);
    for (const SearchMode mode : {SearchMode::OneTerm, SearchMode::AllWords, SearchMode::AnyWord}) {
        EXPECT_TRUE(bodies.noteBodyHasWords(mode, notes.at(3).id, {}));
    }
    // Note 0 holds both "filler" and the phrase, and the uppercase query still matches, so case is
    // folded. Note 1 has the filler text but not the phrase, so all words fail.
    EXPECT_TRUE(bodies.noteBodyHasWords(SearchMode::AllWords, notes.at(0).id,
                                        parseSearchWords(QStringLiteral("FILLER 苹果")).folded));
    EXPECT_FALSE(bodies.noteBodyHasWords(SearchMode::AllWords, notes.at(1).id,
                                         parseSearchWords(QStringLiteral("filler 苹果")).folded));
}
