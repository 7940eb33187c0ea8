#include "store/NoteTrash.h"

#include "TreeFixtures.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/NoteHistoryFile.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using test::findCaption;
using test::treeShape;

namespace {

const QString kNotebookId = QStringLiteral("010110202600000042");

class NoteTrashTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dataDir = dir.path() + QLatin1Char('/');
    QString notebookPath = dataDir + kNotebookId + QStringLiteral(".SKK");
    QDateTime now{QDate(2026, 3, 7), QTime(9, 5, 4), Qt::UTC};
    Notebook notes;
    DiaryStore diary;
    IdIssuer ids{dataDir};
    NoteTrash trash{dataDir, [this]() -> QDateTime {
                        return now;
                    }};
    Lifecycle life{notes, diary, ids, dataDir, [this]() -> QDateTime {
                       return now;
                   }};

    void SetUp() override {
        test::writeNewNotebook(notebookPath, kNotebookId);
        ASSERT_TRUE(notes.open(notebookPath, kNotebookId).ok());
        ASSERT_TRUE(diary.open(dataDir + QStringLiteral("422334121157808002.SKK")).ok());
        life.setTrash(&trash);
        // first(child(grandchild),sibling),second
        add(QStringLiteral("first"));
        add(QStringLiteral("child"), note("first"));
        add(QStringLiteral("grandchild"), note("child"));
        add(QStringLiteral("sibling"), note("first"));
        add(QStringLiteral("second"));
    }

    QString add(const QString& caption, const QModelIndex& under = {}) {
        const Result<QString> id = life.addNote(1, caption, under, false);
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : QString();
    }
    QModelIndex note(const char* caption) { return findCaption(notes.tree(), QString::fromUtf8(caption)); }
    QString idOf(const char* caption) { return notes.tree().record(note(caption)).id; }
    QString fileOf(const QString& id) const { return dataDir + id + QStringLiteral(".SKK"); }
    QString reloadedShape() {
        Notebook again;
        EXPECT_TRUE(again.open(notebookPath, kNotebookId).ok());
        return treeShape(again.tree());
    }
    // Asks the stores as this test has them open.
    NoteTrash::PlaceCheck opener() {
        return [this](const TrashedBranch& branch) -> Result<bool> {
            const Notebook& store = branch.kind == TrashedBranch::kDiaryBranch ? diary : notes;
            return store.tree().findById(branch.topId).isValid();
        };
    }
};

} // namespace

// A deleted branch leaves the tree with its files kept; its bookmark finds no note meanwhile, and once the
// branch is back in its old place the bookmark leads to it again.
TEST_F(NoteTrashTest, ADeletedBranchComesBackInItsPlaceWithItsBookmarks) {
    BookmarkStore bookmarks;
    ASSERT_TRUE(bookmarks.load(dataDir + QStringLiteral("516515621112912001.SKK")));
    const QString grandchild = idOf("grandchild");
    const Result<QString> key =
        bookmarks.addBookmark(QStringLiteral("mark"), kNotebookId, grandchild, QString());
    ASSERT_TRUE(key && bookmarks.saveBookmarks());
    const QString child = idOf("child");

    const Result<DeletionReport> deleted = life.deleteNotes(1, {note("child")});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->deletedIds, (QStringList{child, grandchild}));
    EXPECT_EQ(reloadedShape(), QStringLiteral("first(sibling),second"));
    EXPECT_TRUE(QFileInfo::exists(fileOf(child)) && QFileInfo::exists(fileOf(grandchild)));
    EXPECT_FALSE(notes.tree().findById(bookmarks.target(key.value()).noteId).isValid());

    const QList<TrashedBranch> listed = trash.list(opener());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().topId, child);
    EXPECT_EQ(listed.first().caption(), QStringLiteral("child"));
    EXPECT_EQ(listed.first().deleted, now);
    EXPECT_EQ(trash.noteCount(opener()), 2);

    ASSERT_TRUE(trash.restore(child, notes));
    EXPECT_EQ(reloadedShape(), QStringLiteral("first(child(grandchild),sibling),second"));
    EXPECT_TRUE(notes.tree().findById(bookmarks.target(key.value()).noteId).isValid());
    EXPECT_TRUE(trash.list(opener()).isEmpty());
}

// A branch whose parent went to the trash after it comes back at the top level; the diary shares the trash.
TEST_F(NoteTrashTest, WithItsParentGoneABranchComesBackAtTheTopLevel) {
    const QString child = idOf("child");
    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    now = now.addSecs(60);
    ASSERT_TRUE(life.deleteNotes(1, {note("first")}));
    EXPECT_EQ(reloadedShape(), QStringLiteral("second"));
    const QList<TrashedBranch> listed = trash.list(opener());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.first().caption(), QStringLiteral("first")); // newest first

    ASSERT_TRUE(trash.restore(child, notes));
    EXPECT_EQ(reloadedShape(), QStringLiteral("second,child(grandchild)"));

    const Result<QString> entry = life.addNote(2, QString(), {}, false);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(life.deleteNotes(2, {diary.tree().findById(entry.value())}));
    const Result<TrashedBranch> trashedEntry = trash.read(entry.value());
    ASSERT_TRUE(trashedEntry);
    EXPECT_EQ(trashedEntry->kind, 2);
    ASSERT_TRUE(trash.restore(entry.value(), diary));
    EXPECT_TRUE(diary.tree().findById(entry.value()).isValid());
}

// Branches older than the limit go at start, with their note files and histories; younger ones stay.
// Emptying the trash deletes the rest.
TEST_F(NoteTrashTest, OldBranchesExpireAndEmptyingDeletesTheFiles) {
    const QString child = idOf("child");
    const QString grandchild = idOf("grandchild");
    const QString second = idOf("second");
    const QString history = NoteHistoryFile::folder(dataDir) + NoteHistoryFile::fileName(grandchild);
    ASSERT_TRUE(QDir().mkpath(NoteHistoryFile::folder(dataDir)));
    test::writeBytes(history, "versions");
    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    now = now.addDays(20);
    ASSERT_TRUE(life.deleteNotes(1, {note("second")}));

    now = now.addDays(11);
    const TrashRemoval expired = trash.expire(opener(), 30);
    EXPECT_EQ(expired.noteIds, (QStringList{child, grandchild}));
    EXPECT_TRUE(expired.leftBehind.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fileOf(child)) || QFileInfo::exists(fileOf(grandchild)));
    EXPECT_FALSE(QFileInfo::exists(history));
    EXPECT_TRUE(QFileInfo::exists(fileOf(second)));
    ASSERT_EQ(trash.list(opener()).size(), 1);

    EXPECT_EQ(trash.empty(opener()).noteIds, (QStringList{second}));
    EXPECT_FALSE(QFileInfo::exists(fileOf(second)));
    EXPECT_TRUE(trash.list(opener()).isEmpty());
    EXPECT_EQ(reloadedShape(), QStringLiteral("first(sibling)"));
}

// What a kill leaves: a record whose branch is still in its tree (a move or a restore cut short). Readers
// pass over it and leave it; emptying the trash drops only the record and keeps the notes, which the tree
// still lists; a writer settling the trash drops it too. A record renamed on its way out is finished by the
// next emptying.
TEST_F(NoteTrashTest, RecordsLeftByAKillNeverCostTheNotesOfTheTree) {
    const QByteArray before = test::readBytes(notebookPath);
    const QString child = idOf("child");
    const QString grandchild = idOf("grandchild");
    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    test::writeBytes(notebookPath, before);
    ASSERT_TRUE(notes.open(notebookPath, kNotebookId));
    EXPECT_TRUE(trash.list(opener()).isEmpty());
    EXPECT_EQ(trash.noteCount(opener()), 0);
    EXPECT_TRUE(trash.read(child)) << "a reader dropped the record";

    const TrashRemoval emptied = trash.empty(opener());
    EXPECT_TRUE(emptied.noteIds.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fileOf(child)) && QFileInfo::exists(fileOf(grandchild)));
    EXPECT_FALSE(trash.read(child));
    EXPECT_EQ(reloadedShape(), QStringLiteral("first(child(grandchild),sibling),second"));

    // A record renamed on its way out by an emptying that did not look at the tree keeps its notes too.
    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    test::writeBytes(notebookPath, before);
    ASSERT_TRUE(notes.open(notebookPath, kNotebookId));
    ASSERT_TRUE(QFile::rename(NoteTrash::folder(dataDir) + child + QStringLiteral(".trash"),
                              NoteTrash::folder(dataDir) + child + QStringLiteral(".gone")));
    EXPECT_TRUE(trash.empty(opener()).noteIds.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fileOf(child)) && QFileInfo::exists(fileOf(grandchild)));

    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    test::writeBytes(notebookPath, before);
    ASSERT_TRUE(notes.open(notebookPath, kNotebookId));
    trash.settle(opener());
    EXPECT_TRUE(QDir(NoteTrash::folder(dataDir)).isEmpty());

    const QString second = idOf("second");
    ASSERT_TRUE(life.deleteNotes(1, {note("second")}));
    ASSERT_TRUE(QFile::rename(NoteTrash::folder(dataDir) + second + QStringLiteral(".trash"),
                              NoteTrash::folder(dataDir) + second + QStringLiteral(".gone")));
    EXPECT_TRUE(trash.list(opener()).isEmpty());
    EXPECT_EQ(trash.empty(opener()).noteIds, (QStringList{second}));
    EXPECT_FALSE(QFileInfo::exists(fileOf(second)));
    EXPECT_TRUE(QDir(NoteTrash::folder(dataDir)).isEmpty());
}

// A reader that lists the trash while a deletion is between writing its record and writing the tree sees the
// branch still in its tree; once the tree is written the branch must be in the trash, not lost.
TEST_F(NoteTrashTest, AListingBesideADeletionLosesNoBranch) {
    const QByteArray before = test::readBytes(notebookPath);
    const QString child = idOf("child");
    ASSERT_TRUE(life.deleteNotes(1, {note("child")}));
    const QByteArray after = test::readBytes(notebookPath);
    // The deletion, cut between its two writes: the record is there, the tree still lists the branch.
    test::writeBytes(notebookPath, before);
    Notebook reader;
    ASSERT_TRUE(reader.open(notebookPath, kNotebookId));
    const QList<TrashedBranch> seen = trash.list([&reader](const TrashedBranch& branch) -> Result<bool> {
        return reader.tree().findById(branch.topId).isValid();
    });
    EXPECT_TRUE(seen.isEmpty());
    // The deletion goes on and writes the tree without the branch.
    test::writeBytes(notebookPath, after);
    ASSERT_TRUE(notes.open(notebookPath, kNotebookId));
    const QList<TrashedBranch> listed = trash.list(opener());
    ASSERT_EQ(listed.size(), 1) << "the branch is in neither its tree nor the trash";
    EXPECT_EQ(listed.first().topId, child);
    ASSERT_TRUE(trash.restore(child, notes));
    EXPECT_EQ(reloadedShape(), QStringLiteral("first(child(grandchild),sibling),second"));
}
