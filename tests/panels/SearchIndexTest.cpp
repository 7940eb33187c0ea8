#include "panels/search/SearchIndex.h"

#include "SearchFixture.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/NoteSearch.h"
#include "store/NoteTreeModel.h"
#include "store/Scrambler.h"
#include "store/WordList.h"
#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

using namespace zk;
using namespace zk::test;

namespace {

const QString kNotebook = QStringLiteral("100000000099990001");

// Words of every kind the search page takes: English within words, Chinese inside a run, any word, all
// words, words too short for a gram, and a word nowhere.
const char* const kQueries[] = {"apple",        "苹果派",       "果派",   "果",         "zebra",
                                "Apple|苹果派", "苹果派 zebra", "a",      "fi|nowhere", "ler tex",
                                "edited",       "imported",     "nowhere"};

std::shared_ptr<DataKeySlot> slotWith(std::shared_ptr<const DataKey> key) {
    auto slot = std::make_shared<DataKeySlot>(DataKeySlot::Loader{});
    slot->set(std::move(key));
    return slot;
}

QStringList idsOf(const SearchOutcome& outcome) {
    QStringList ids;
    for (const SearchCandidate& hit : outcome.hits) {
        ids.append(hit.noteId);
    }
    return ids;
}

// Sets the time of every file of the folder, and of the folder, an hour back: files written by the test
// itself would otherwise all be too fresh for their stamps to be trusted, and every check would read them.
void ageFolder(const QString& dir) {
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const timeval times[2] = {{past.toSecsSinceEpoch(), 0}, {past.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(dir).constData(), times), 0);
}

// A key ring over another word list: it opens none of the test's note files.
KeyRing keysOpeningNothing(const QString& dir) {
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("q%1abcd").arg(i, 2, 10, QLatin1Char('0')));
    }
    const QString path = dir + QStringLiteral("/other.sek");
    EXPECT_TRUE(WordList::write(path, lines, WordList::defaultFileKey()).ok());
    return KeyRing(Scrambler(WordList(path)));
}

class SearchIndexTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dataDir = dir.path() + QStringLiteral("/data/");
    KeyRing keys = [this] {
        QDir().mkpath(dataDir);
        return keysIn(dir.path());
    }();
    std::shared_ptr<DataKeySlot> slot = slotWith(DataKey::generate().value());
    QList<PlantedNote> notes = plantNotes(120);
    NoteTreeModel tree{NoteTreeModel::Kind::Notes};
    std::atomic<bool> stop{false};
    BodyTextCache scanCache; // a note file's text, good only while its size and time stay

    void SetUp() override {
        for (const PlantedNote& note : notes) {
            writeNoteFile(dataDir, keys, note);
        }
        addToTree(tree, notes, kNotebook);
    }

    // Every query, in the whole notebook and under the first top-level note, through `index` and by reading
    // every note file: the same hits in the same order, and no problem reported.
    void expectSameAsScan(SearchIndex& index, const KeyRing& indexKeys) {
        const NoteBodies scan(dataDir, keys, &scanCache);
        const NoteBodies indexed(dataDir, indexKeys, nullptr, &index);
        const QList<QList<SearchCandidate>> scopes = {notebookCandidates(tree),
                                                      selectionCandidates(tree, {tree.index(1, 0)})};
        for (const char* query : kQueries) {
            const SearchWords words = parseSearchWords(QString::fromUtf8(query));
            for (const QList<SearchCandidate>& candidates : scopes) {
                const SearchOutcome expected = runSearch(candidates, words, &scan, stop);
                const SearchOutcome actual = runSearch(candidates, words, &indexed, stop);
                EXPECT_EQ(idsOf(actual), idsOf(expected)) << query;
                EXPECT_EQ(actual.progress.visited, expected.progress.visited) << query;
                EXPECT_TRUE(actual.problems.isEmpty())
                    << query << " " << actual.problems.first().text().toStdString();
            }
        }
    }

    void rewrite(int i, const QString& body) {
        notes[i].body = body;
        writeNoteFile(dataDir, keys, notes[i]);
    }
};

// The index follows edits, moves, renames, deletions and imports, and answers as reading every note does;
// a later index over the same folder (a fresh process) answers from the files alone, reading no note.
TEST_F(SearchIndexTest, AnswersAsAFullScanThroughEditsMovesDeletesAndImports) {
    SearchIndex index(dataDir, slot);
    expectSameAsScan(index, keys);
    ageFolder(dataDir);
    expectSameAsScan(index, keys);

    rewrite(3, QStringLiteral("edited: a zebra now, and 苹果派"));
    rewrite(13, QStringLiteral("edited: no animal here"));
    expectSameAsScan(index, keys);

    ASSERT_TRUE(
        tree.moveNodes({tree.findById(notes[7].id)}, tree.index(1, 0), NoteTreeModel::Attach::LastChild));
    ASSERT_TRUE(tree.rename(tree.findById(notes[8].id), QStringLiteral("Apple renamed")));
    expectSameAsScan(index, keys);

    const QModelIndex deleted = tree.findById(notes[14].id);
    tree.removeNodes({deleted});
    QFile::remove(dataDir + notes[14].id + QStringLiteral(".SKK"));
    QList<PlantedNote> imported = plantNotes(140).mid(120);
    for (PlantedNote& note : imported) {
        note.body += QStringLiteral("\nimported 鲸鱼");
        writeNoteFile(dataDir, keys, note);
    }
    addToTree(tree, imported, kNotebook);
    expectSameAsScan(index, keys);

    // A key ring that opens no note file: any note read instead of answered from the index is a problem.
    ageFolder(dataDir);
    expectSameAsScan(index, keys);
    SearchIndex later(dataDir, slot);
    expectSameAsScan(later, keysOpeningNothing(dir.path()));
}

// A changed byte in a segment, an index sealed under another library's key, and a re-key: the index is
// dropped and built again from the note files, and answers exactly.
TEST_F(SearchIndexTest, DamagedForeignOrReKeyedIndexIsRebuilt) {
    {
        SearchIndex index(dataDir, slot);
        expectSameAsScan(index, keys);
    }
    const QString folder = dataDir + SearchIndex::folderName() + QLatin1Char('/');
    const QStringList segments = QDir(folder).entryList({QStringLiteral("*.zkg")}, QDir::Files);
    ASSERT_FALSE(segments.isEmpty());
    QByteArray bytes = readBytes(folder + segments.first());
    EXPECT_FALSE(bytes.contains("filler text"));
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
    writeBytes(folder + segments.first(), bytes);
    {
        SearchIndex damaged(dataDir, slot);
        expectSameAsScan(damaged, keys);
        EXPECT_FALSE(QFile::exists(folder + segments.first()));
    }

    SearchIndex foreign(dataDir, slotWith(DataKey::generate().value()));
    expectSameAsScan(foreign, keys);

    auto rekeyed = slotWith(DataKey::generate().value());
    SearchIndex index(dataDir, rekeyed);
    expectSameAsScan(index, keys);
    rekeyed->set(DataKey::generate().value());
    rewrite(5, QStringLiteral("after the re-key zebra"));
    expectSameAsScan(index, keys);
}

// Without a data key the index is not used and the search reads the note files, as before.
TEST_F(SearchIndexTest, LockedLibrarySearchesByReading) {
    SearchIndex index(dataDir, slotWith(nullptr));
    expectSameAsScan(index, keys);
    EXPECT_FALSE(QDir(dataDir + SearchIndex::folderName()).exists());
}

} // namespace
