/*
 * Exercises BookmarkStore through a fixture that points it at a fresh path in a temporary folder,
 * pins its clock to one fixed moment and loads it before each test, so every test starts from a
 * store that load itself had to create. Helpers add history entries through recordOpenedNote and
 * user bookmarks through addBookmark, each returning the new key, or an empty string after a
 * failed expectation so the test can go on. Most tests change the store, then load the same path
 * into a second BookmarkStore and compare outlines, so they check what reached the file and not
 * only memory. Others write the file directly through ListContainer or QFile to see how damaged
 * lines and unreadable files are treated.
 */
#include "store/BookmarkStore.h"

#include "TreeFixtures.h"
#include "store/History.h"
#include "store/ListContainer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using test::findCaption;
using test::treeOutline;
using test::treeShape;

namespace {

// Notebook id given to every opened note and bookmark; the tests only need it to be the same each
// time.
const QString kBook = QStringLiteral("010110202600000042");

class BookmarkTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The file does not exist yet; SetUp's load is what creates it, and it is removed with the
    // temporary folder.
    QString path = dir.filePath(QStringLiteral("516515621112912001.SKK"));
    // Fixed moment the store's clock returns, so the keys built from it are known in advance.
    QDateTime now{QDate(2026, 3, 7), QTime(9, 5, 4)};
    BookmarkStore store;

    void SetUp() override {
        // The lambda captures this and reads now on each call, so a test that changed now would be
        // seen by later keys.
        store.setClock([this]() { return now; });
        // The expected shapes below all name the history root History, the caption set here before
        // load.
        store.setHistoryCaption(QStringLiteral("History"));
        // ASSERT inside SetUp ends the test at once if the store cannot be loaded or created.
        ASSERT_TRUE(store.load(path).ok());
    }
    // Opens note noteId under the caption "note " plus noteId, so its history entry is found by
    // that caption in shapes.
    QString open(const QString& noteId) {
        Result<QString> key = recordOpenedNote(store, QStringLiteral("note ") + noteId, kBook, noteId);
        EXPECT_TRUE(key.ok());
        return key.ok() ? key.value() : QString();
    }
    // Each bookmark targets note "N-" plus its caption in kBook; a valid selected index makes it a
    // child of that node.
    QString bookmark(const QString& caption, const QModelIndex& selected = {}) {
        Result<QString> key =
            store.addBookmark(caption, kBook, QStringLiteral("N-") + caption, QString(), selected);
        EXPECT_TRUE(key.ok());
        return key.ok() ? key.value() : QString();
    }
    // Reads the target list straight from the file rather than from the store, so checks see only
    // what was written.
    QStringList targetList() { return ListContainer::load(path)->list(BookmarkStore::kTargetList); }
};

} // namespace

// Loading a missing path writes a new file holding the standard number of lists and an empty tree.
TEST_F(BookmarkTest, MissingStoreIsCreatedWithTheStandardLists) {
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(ListContainer::load(path)->count(), ListContainer::kStandardLists);
    EXPECT_TRUE(store.tree().isEmpty());
}

// Keys are the clock's second plus a counter; the history keeps the newest 30 entries.
TEST_F(BookmarkTest, HistoryKeepsThirtyEntriesAndDropsTheirTargets) {
    // Worked key: the clock gives 2026-03-07 09:05:04, written 20260307090504, and the first
    // counter value 01 is appended.
    const QString first = open(QStringLiteral("n1"));
    EXPECT_EQ(first, QStringLiteral("2026030709050401"));
    // A second key in the same second only raises the counter to 02.
    EXPECT_EQ(open(QStringLiteral("n2")), QStringLiteral("2026030709050402"));
    EXPECT_EQ(store.historyCount(), 2);
    // Twenty-nine more opens make 31 in all, one more than the history keeps, so the oldest, n1,
    // must go.
    for (int i = 3; i <= 31; ++i) {
        open(QStringLiteral("n%1").arg(i));
    }
    EXPECT_EQ(store.historyCount(), 30);
    EXPECT_EQ(store.historyPosition(), 30);
    // Dropping the oldest entry also drops its target, both in memory and in the target list on
    // disk.
    EXPECT_FALSE(store.target(first).isComplete());
    EXPECT_FALSE(targetList().join(QLatin1Char('\n')).contains(first));
    // Entry numbers start at 1 for the oldest kept entry, here n2, and run to 30 for the newest,
    // n31.
    EXPECT_EQ(store.target(store.historyEntry(1)).noteId, QStringLiteral("n2"));
    EXPECT_EQ(store.target(store.historyEntry(30)).noteId, QStringLiteral("n31"));
    EXPECT_EQ(store.tree().record(store.historyEntry(30)).caption, QStringLiteral("note n31"));

    BookmarkStore again;
    ASSERT_TRUE(again.load(path).ok());
    EXPECT_EQ(treeOutline(again.tree()), treeOutline(store.tree()));
    // A freshly loaded store reports position 29 where the running store reported 30, while entry
    // 30 still leads to n31.
    EXPECT_EQ(again.historyPosition(), 29);
    EXPECT_EQ(again.target(again.historyEntry(30)).noteId, QStringLiteral("n31"));
}

// A note opened again moves to the newest place instead of repeating, and a rename reaches its entry.
TEST_F(BookmarkTest, ANoteStandsInTheHistoryOnceUnderItsCaptionOfNow) {
    open(QStringLiteral("n1"));
    open(QStringLiteral("n2"));
    open(QStringLiteral("n1"));
    // Opening n1 again removed its older entry, so the history holds two entries, not three, with
    // n1 newest.
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(note n2,note n1)"));
    EXPECT_EQ(store.historyPosition(), 2);
    // The entry is matched by notebook id and note id, not by caption, and takes the new caption.
    ASSERT_TRUE(followRenamedNote(store, kBook, QStringLiteral("n1"), QStringLiteral("renamed")).ok());
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(note n2,renamed)"));

    BookmarkStore again;
    ASSERT_TRUE(again.load(path).ok());
    EXPECT_EQ(treeOutline(again.tree()), treeOutline(store.tree()));
}

TEST_F(BookmarkTest, HistoryStepsStopAtBothEnds) {
    // A notes tree holding only n2 at row 0, so of the three history targets only entry 2 can be
    // resolved.
    NoteTreeModel notes(NoteTreeModel::Kind::Notes);
    NodeRecord record;
    record.id = QStringLiteral("n2");
    record.caption = QStringLiteral("second");
    notes.insertNode({}, 0, record);
    for (int i = 1; i <= 3; ++i) {
        open(QStringLiteral("n%1").arg(i));
    }
    // Already at the newest entry, forward returns 0 and does not move; back returns the new
    // position 2.
    EXPECT_EQ(historyForward(store), 0);
    EXPECT_EQ(historyBack(store), 2);
    // Entry 2 targets n2, found in the notes tree at row 0.
    EXPECT_EQ(openHistoryEntry(store, 2, notes), notes.index(0, 0));
    EXPECT_EQ(historyBack(store), 1);
    // Entry 1 targets n1, which the notes tree does not hold, so an invalid index comes back.
    EXPECT_FALSE(openHistoryEntry(store, 1, notes).isValid());
    // At the oldest entry back returns 0 and the position stays at 1.
    EXPECT_EQ(historyBack(store), 0);
    EXPECT_EQ(store.historyPosition(), 1);
    EXPECT_EQ(historyForward(store), 2);
    // An entry number past the end gives an invalid index.
    EXPECT_FALSE(openHistoryEntry(store, 99, notes).isValid());
}

TEST_F(BookmarkTest, NewBookmarksGoUnderTheSelectionButNeverIntoTheHistory) {
    open(QStringLiteral("n1"));
    // Selecting a history entry does not place the bookmark inside the history: top goes to the
    // top level beside History.
    bookmark(QStringLiteral("top"), store.historyEntry(1));
    bookmark(QStringLiteral("level1"), findCaption(store.tree(), QStringLiteral("top")));
    bookmark(QStringLiteral("level2"), findCaption(store.tree(), QStringLiteral("level1")));
    bookmark(QStringLiteral("level3"), findCaption(store.tree(), QStringLiteral("level2")));
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(note n1),top(level1(level2(level3)))"));
    // Bookmarks are saved explicitly here before the file is read again.
    ASSERT_TRUE(store.saveBookmarks().ok());

    BookmarkStore again;
    ASSERT_TRUE(again.load(path).ok());
    EXPECT_EQ(treeOutline(again.tree()), treeOutline(store.tree()));
    EXPECT_EQ(again.target(findCaption(again.tree(), QStringLiteral("level3"))).noteId,
              QStringLiteral("N-level3"));
}

// History entries go under a history root of their own, even when a user bookmark came first.
TEST_F(BookmarkTest, HistoryRootIsCreatedFirstEvenAfterABookmark) {
    // The bookmark is at the top level first; the history root created afterwards still comes
    // before it in the shape.
    bookmark(QStringLiteral("mine"));
    open(QStringLiteral("n1"));
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(note n1),mine"));
}

TEST_F(BookmarkTest, DeletingAFolderRemovesEverySectionButNeverTheHistoryRoot) {
    open(QStringLiteral("n1"));
    const QString folder = bookmark(QStringLiteral("folder"));
    const QString inner =
        bookmark(QStringLiteral("inner"), findCaption(store.tree(), QStringLiteral("folder")));
    const QString other = bookmark(QStringLiteral("other"));
    // The selection includes the history root, which collectDeletion and removeBookmarks pass
    // over.
    const QModelIndexList selection = {store.tree().historyRoot(),
                                       findCaption(store.tree(), QStringLiteral("folder"))};
    const BookmarkDeletion deletion = store.collectDeletion(selection);
    // The folder's descendants are collected with it, so inner is listed after folder though only
    // folder was selected.
    EXPECT_EQ(deletion.captions, (QStringList{QStringLiteral("folder"), QStringLiteral("inner")}));
    ASSERT_TRUE(store.removeBookmarks(selection).ok());
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(note n1),other"));
    const QString targets = targetList().join(QLatin1Char('\n'));
    // Targets of removed bookmarks leave the target list on disk, while an untouched bookmark
    // keeps its target.
    EXPECT_FALSE(targets.contains(folder));
    EXPECT_FALSE(targets.contains(inner));
    EXPECT_TRUE(targets.contains(other));
}

// An empty title would give a line too short to read back; it is refused and the old title kept.
TEST_F(BookmarkTest, RenameKeepsTheTitleAsTypedButNeverEmpty) {
    open(QStringLiteral("n1"));
    bookmark(QStringLiteral("mark"));
    const QModelIndex mark = findCaption(store.tree(), QStringLiteral("mark"));
    // The history root refuses a rename as well, whatever the new title.
    EXPECT_FALSE(store.renameBookmark(mark, QString()).ok());
    EXPECT_FALSE(store.renameBookmark(store.tree().historyRoot(), QStringLiteral("x")).ok());
    // Surrounding spaces and brackets are kept exactly, as the shape after reload shows.
    ASSERT_TRUE(store.renameBookmark(mark, QStringLiteral(" [spaced] ")).ok());
    BookmarkStore again;
    ASSERT_TRUE(again.load(path).ok());
    EXPECT_EQ(treeShape(again.tree()), QStringLiteral("History(note n1), [spaced] "));
}

TEST_F(BookmarkTest, DamagedLinesAreSkippedAndKept) {
    // A tree list written by hand: a root line, an entry at level 01, a line whose level columns
    // are not digits, a line with no caption text, and a top-level bookmark.
    ListContainer container = ListContainer::withLists();
    container.setList(
        BookmarkStore::kTreeList,
        {QStringLiteral("000000000000000000") + QStringLiteral("0000History"),
         QStringLiteral("2026030709050401") + QStringLiteral("010000") + QStringLiteral("entry"),
         QStringLiteral("2026030709050402xx0000broken"), QStringLiteral("202603070905040300000"),
         QStringLiteral("2026030709050404") + QStringLiteral("000000") + QStringLiteral("mine")});
    ASSERT_TRUE(container.save(path).ok());
    // The two bad lines are left out of the tree, while the entry still lands under History and
    // mine stays at the top level.
    ASSERT_TRUE(store.load(path).ok());
    EXPECT_EQ(treeShape(store.tree()), QStringLiteral("History(entry),mine"));
    // Both bad lines together produce one warning, and it names the store file.
    ASSERT_EQ(store.warnings().size(), 1);
    EXPECT_EQ(store.warnings().first().path, path);
    // Saving writes the unreadable line back as it was rather than dropping it.
    ASSERT_TRUE(store.saveBookmarks().ok());
    EXPECT_TRUE(ListContainer::load(path)
                    ->list(BookmarkStore::kTreeList)
                    .contains(QStringLiteral("2026030709050402xx0000broken")));
}

TEST_F(BookmarkTest, UnreadableStoreIsNeverOverwritten) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Bytes that do not form a readable container, so the load below must fail.
    file.write("ZLC1 damaged");
    file.close();
    BookmarkStore damaged;
    // The failed load reports the store path.
    const Status loaded = damaged.load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().path, path);
    // After a failed load the store refuses both adding and saving, and the file keeps its bytes.
    EXPECT_FALSE(damaged.addBookmark(QStringLiteral("x"), kBook, QStringLiteral("n"), QString()).ok());
    EXPECT_FALSE(damaged.saveBookmarks().ok());
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("ZLC1 damaged"));
}

// Without a caption from the language file the history root would be written as a line too short to read,
// and its entries would come back as top-level bookmarks.
TEST_F(BookmarkTest, HistoryRootAlwaysHasACaption) {
    // The caption is emptied after load, before the first note is opened creates the history root.
    store.setHistoryCaption(QString());
    open(QStringLiteral("n1"));
    BookmarkStore again;
    ASSERT_TRUE(again.load(path).ok());
    // The reloaded store still finds one history entry under a root captioned History.
    EXPECT_EQ(again.historyCount(), 1);
    EXPECT_EQ(treeShape(again.tree()), QStringLiteral("History(note n1)"));
    // A caption made only of a line break is refused.
    EXPECT_FALSE(store.addBookmark(QStringLiteral("\r\n"), kBook, QStringLiteral("n"), QString()).ok());
}
