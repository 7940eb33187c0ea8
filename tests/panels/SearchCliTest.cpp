/*
 * Runs the zelkor command-line program against one home, made by `zelkor init` for the whole
 * suite, whose first notebook holds 300 generated notes and their files. Tests read the printed
 * hits, one id and caption per line followed by a count line, and check the --body and --under
 * options. They also check the exit codes for empty searches and unknown notes, and that an
 * unreadable file is named on stderr. A last test checks that index updates killed at random
 * moments still leave answers equal to those of a rebuilt index. The home is shared, so a test
 * that changes notes must leave the planted words in place.
 */
#include "SearchFixture.h"
#include "ZelkorRunner.h"
#include "common/AppPaths.h"
#include "store/Notebook.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace zk;
using namespace zk::test;

namespace {

// A library made by `zelkor init` whose first notebook holds generated notes with planted words.
class SearchCliTest : public ::testing::Test {
protected:
    static constexpr int kCount = 300;

    static void SetUpTestSuite() {
        home_ = new ZelkorHome();
        // init prints the new notebook's id, which is expected to be 18 characters long.
        notebookId_ = home_->value({QStringLiteral("init")});
        ASSERT_EQ(notebookId_.size(), 18);
        const AppPaths paths(home_->dir());
        // The keys come from the home's own word list, so the program can open the note files
        // written below.
        const KeyRing keys(Scrambler(WordList(paths.wordListPath())));
        notes_ = plantNotes(kCount);
        Notebook notebook;
        ASSERT_TRUE(notebook.open(paths.storeFile(notebookId_), notebookId_));
        addToTree(notebook.tree(), notes_, notebookId_);
        ASSERT_TRUE(notebook.save());
        for (const PlantedNote& note : notes_) {
            writeNoteFile(paths.dataDir(), keys, note);
        }
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }

    static ToolRun search(const QStringList& args) {
        // Prepends the search subcommand to the arguments.
        return home_->run(QStringList{QStringLiteral("search")} + args);
    }
    static QStringList lines(const ToolRun& run) {
        // SkipEmptyParts drops the empty piece after the final newline.
        return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static ZelkorHome* home_;
    static QString notebookId_;
    static QList<PlantedNote> notes_;
};

ZelkorHome* SearchCliTest::home_ = nullptr;
QString SearchCliTest::notebookId_;
QList<PlantedNote> SearchCliTest::notes_;

} // namespace

TEST_F(SearchCliTest, PrintsOneHitALineAndTheCountForTitlesAndBodies) {
    struct Case {
        QStringList args;
        int hits;
    };
    // Captions match without --body, and case is ignored, since APPLE is planted in uppercase.
    // Among 300 notes, multiples of 10 or 7 give 30 + 43 - 5 = 68, and multiples of 91 give 4.
    const Case cases[] = {
        {{QStringLiteral("APPLE")}, multiplesOfEither(kCount, 10, 10)},
        {{QStringLiteral("apple"), QStringLiteral("--body")}, multiplesOfEither(kCount, 10, 10)},
        {{QStringLiteral("苹果派")}, 0},
        {{QStringLiteral("苹果派"), QStringLiteral("--body")}, multiplesOfEither(kCount, 7, 7)},
        {{QStringLiteral("apple|苹果派"), QStringLiteral("--body")}, multiplesOfEither(kCount, 10, 7)},
        {{QStringLiteral("苹果派"), QStringLiteral("Zebra"), QStringLiteral("--body")},
         multiplesOfEither(kCount, 91, 91)},
    };
    for (const Case& c : cases) {
        const ToolRun run = search(c.args);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QStringList out = lines(run);
        // One line per hit plus the summary line.
        ASSERT_EQ(out.size(), c.hits + 1) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(out.last(), QStringLiteral("%1 hits.").arg(c.hits));
    }
    const QStringList out = lines(search({QStringLiteral("zebra"), QStringLiteral("--body")}));
    // The second line is note 13, after note 0, with its id and caption split by a tab.
    EXPECT_EQ(out.at(1), notes_.at(13).id + QLatin1Char('\t') + notes_.at(13).caption);
}

TEST_F(SearchCliTest, UnderSearchesOneNoteWithItsDescendants) {
    // Note 20 heads the chain 20-24.
    const ToolRun run = search(
        {QStringLiteral("text"), QStringLiteral("--body"), QStringLiteral("--under"), notes_.at(20).id});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run).size(), 6);
    EXPECT_EQ(search({QStringLiteral("x"), QStringLiteral("--under"), QStringLiteral("999")}).code, 1);
}

TEST_F(SearchCliTest, SeparatorsAloneAreNoSearch) {
    for (const QString& text : {QStringLiteral("|"), QStringLiteral(" | | ")}) {
        // Separators alone exit with code 2 and print nothing.
        const ToolRun run = search({text});
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST_F(SearchCliTest, UnreadableNoteFileIsNamedAndTheSearchGoesOn) {
    // Note 280 is a multiple of 7, so damaging it removes exactly one phrase hit while the search
    // still exits with 0.
    const QString path = AppPaths(home_->dir()).storeFile(notes_.at(280).id);
    QFile file(path);
    const QByteArray kept = [&] {
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("damaged");
    file.close();

    const ToolRun run = search({QStringLiteral("苹果派"), QStringLiteral("--body")});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.err.contains(path)) << run.err.toStdString();
    EXPECT_EQ(lines(run).last(), QStringLiteral("%1 hits.").arg(multiplesOfEither(kCount, 7, 7) - 1));

    // Puts the original bytes back so later tests in the shared home find the note again.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kept);
}

// Searches killed at random moments while they bring the index in step with edited notes: the next search
// answers exactly (the planted notes and every edited one), and as one that builds the index anew does.
TEST_F(SearchCliTest, KilledIndexUpdatesLeaveExactAnswers) {
    const AppPaths paths(home_->dir());
    const KeyRing keys(Scrambler(WordList(paths.wordListPath())));
    const QString indexFolder = paths.dataDir() + QStringLiteral("ZelkorSearch.index");
    // This run bypasses home_->run, so --home names the home directly.
    const QStringList args = {QStringLiteral("--home"), home_->dir(), QStringLiteral("search"),
                              QStringLiteral("round|苹果派"), QStringLiteral("--body")};
    // Notes expected to match: every multiple of 7, plus each edited note, which now holds
    // "round". The set counts a note edited in several rounds only once.
    QSet<int> holding;
    for (int i = 0; i < kCount; i += 7) {
        holding.insert(i);
    }
    // A fixed seed repeats the same kill times on every run.
    std::mt19937 random(24);
    for (int round = 0; round < 16; ++round) {
        // Each round edits some notes, keeping their planted words, so each search has updates to write.
        for (int i = round % 3; i < kCount; i += 7 + round % 5) {
            PlantedNote note = notes_.at(i);
            note.body += QStringLiteral("\nround %1").arg(round);
            writeNoteFile(paths.dataDir(), keys, note);
            holding.insert(i);
        }
        QProcess process;
        // Started in its own process group and killed as a group after 0 to 700 ms, so any child
        // it started dies with it.
        startInGroup(process, ZelkorHome::program(), args, home_->environment());
        QThread::msleep(std::uniform_int_distribution<unsigned>(0, 700)(random));
        killGroup(process);

        // The next search must bring the index in step after the killed one and count exactly the
        // notes in `holding`.
        const ToolRun indexed = runProgram(ZelkorHome::program(), args, {}, home_->environment());
        ASSERT_EQ(indexed.code, 0) << indexed.err.toStdString();
        EXPECT_EQ(lines(indexed).last(), QStringLiteral("%1 hits.").arg(holding.size())) << "round " << round;
        // Removing the index makes the next search build it anew, and its output must match the
        // incremental answer line for line.
        ASSERT_TRUE(QDir(indexFolder).removeRecursively());
        const ToolRun rebuilt = runProgram(ZelkorHome::program(), args, {}, home_->environment());
        EXPECT_EQ(indexed.out, rebuilt.out) << "round " << round;
    }
}
