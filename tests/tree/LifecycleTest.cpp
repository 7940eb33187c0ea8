/*
 * Tests Lifecycle, which adds, batches, imports and deletes notes across a Notebook and a
 * DiaryStore, taking ids from an IdIssuer over the data folder and time from the fixture's clock.
 * Each test starts with a fresh notebook file written and opened and a diary store opened; kind 1
 * adds go to the notebook and kind 2 to the diary. Results are checked in memory, in the raw lists
 * read through ListContainer, and in a second Notebook opened on the same file, so every change
 * must reach disk. Further tests cover the busy flag, import mode, refused captions, files that
 * cannot be deleted and a damaged store that must stay untouched.
 */
#include "store/Lifecycle.h"

#include "TreeFixtures.h"
#include "store/DiaryStore.h"
#include "store/ListContainer.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/Notebook.h"
#include "store/TreeIo.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace zk;
using test::findCaption;
using test::treeOutline;
using test::treeShape;

namespace {

const QString kNotebookId = QStringLiteral("010110202600000042");

class LifecycleTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dataDir = dir.path() + QLatin1Char('/');
    QString notebookPath = dataDir + kNotebookId + QStringLiteral(".SKK");
    // The diary file does not exist until the diary's first save.
    QString diaryPath = dataDir + QStringLiteral("422334121157808002.SKK");
    QDateTime now{QDate(2026, 3, 7), QTime(9, 5, 4)};
    Notebook notes;
    DiaryStore diary;
    IdIssuer ids{dataDir};
    // Diary captions are built from this clock, so a caption-less diary entry gets the time
    // 2026-03-07 09:05:04.
    Lifecycle life{notes, diary, ids, dataDir, [this]() {
                       return now;
                   }};

    void SetUp() override {
        test::writeNewNotebook(notebookPath, kNotebookId);
        ASSERT_TRUE(notes.open(notebookPath, kNotebookId).ok());
        ASSERT_TRUE(diary.open(diaryPath).ok());
    }

    // Adds a notebook note at the top level or under under; shift changes where it lands, as seen
    // in AddPlacesTheNote.
    QString add(const QString& caption, const QModelIndex& under = {}, bool shift = false) {
        Result<QString> id = life.addNote(1, caption, under, shift);
        // On failure the error text is printed beside the expectation.
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().text().toStdString());
        return id.ok() ? id.value() : QString();
    }
    QModelIndex note(const char* caption) { return findCaption(notes.tree(), QString::fromUtf8(caption)); }
    // A note's file is named by its id with the .SKK suffix in the data folder.
    QString fileOf(const QString& id) const { return dataDir + id + QStringLiteral(".SKK"); }

    // What a fresh program would see: the notebook file read again from disk.
    QStringList reloadedOutline() {
        Notebook again;
        EXPECT_TRUE(again.open(notebookPath, kNotebookId).ok());
        return treeOutline(again.tree());
    }
};

} // namespace

TEST_F(LifecycleTest, ANewNotebookOpensEmpty) {
    EXPECT_TRUE(notes.isLoaded());
    EXPECT_TRUE(notes.tree().isEmpty());
    EXPECT_TRUE(notes.indexLines().isEmpty());
    EXPECT_TRUE(notes.warnings().isEmpty());
}

TEST_F(LifecycleTest, AddPlacesTheNoteAndWritesLineAndFile) {
    const QString first = add(QStringLiteral("first"));
    add(QStringLiteral("second"));
    add(QStringLiteral("child"), note("first"));
    add(QStringLiteral("grandchild"), note("child"));
    // With shift set the anchor is not used as parent: shifted ends up at the top level after
    // second, not under child.
    add(QStringLiteral("shifted"), note("child"), true);
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("first(child(grandchild)),second,shifted"));

    // The note file's name is reserved at once, empty until the editor first saves the note.
    EXPECT_TRUE(QFileInfo::exists(fileOf(first)));
    EXPECT_EQ(QFileInfo(fileOf(first)).size(), 0);
    // A note id is 18 characters long.
    EXPECT_EQ(first.size(), 18);

    const QStringList lines = ListContainer::load(notebookPath)->list(kTreeList);
    // One line for each of the five notes, in tree order: first, child, grandchild, second,
    // shifted.
    ASSERT_EQ(lines.size(), 5);
    NodeRecord expected;
    expected.id = first;
    expected.notebookId = kNotebookId;
    expected.caption = QStringLiteral("first");
    // The first note's line is exactly what noteLine writes for it at level 0.
    EXPECT_EQ(lines.first(), noteLine(expected, 0));
    // Columns 19 and 20 follow the 18-character id and hold the level; grandchild, two levels
    // down, has 02.
    EXPECT_EQ(columnText(lines.at(2), 19, 2), QStringLiteral("02"));
    // The other lists keep the lines they were created with.
    EXPECT_EQ(ListContainer::load(notebookPath)->list(0).first(), QStringLiteral("[st]"));
}

TEST_F(LifecycleTest, AddIsRefusedWhenItCannotBeKept) {
    // A caption of only spaces and line breaks leaves nothing to keep, so the add is refused.
    EXPECT_FALSE(life.addNote(1, QStringLiteral(" \r\n"), {}, false).ok());
    // While busy every add is refused, whatever its caption.
    life.setBusy(true);
    EXPECT_FALSE(life.addNote(1, QStringLiteral("while busy"), {}, false).ok());
    life.setBusy(false);

    Notebook missing;
    // Opening a missing path succeeds but leaves the notebook unloaded.
    ASSERT_TRUE(missing.open(dataDir + QStringLiteral("nothing.SKK"), kNotebookId).ok());
    EXPECT_FALSE(missing.isLoaded());
    // This Lifecycle is built without a clock argument.
    Lifecycle without(missing, diary, ids, dataDir);
    const Result<QString> refused = without.addNote(1, QStringLiteral("x"), {}, false);
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("nothing.SKK")));
    // Nothing was created: the data folder still holds only the fixture's notebook file.
    EXPECT_EQ(QDir(dataDir).entryList(QDir::Files).size(), 1);
}

TEST_F(LifecycleTest, PreparedNotesJoinTogetherOrNotAtAll) {
    add(QStringLiteral("first"));
    // Reserved ids are distinct; the notes they name join only through addPreparedNotes.
    const QString a = life.reserveNoteId().value();
    const QString b = life.reserveNoteId().value();
    ASSERT_NE(a, b);
    // Both notes go under first, in the order given.
    ASSERT_TRUE(
        life.addPreparedNotes(1, {{QStringLiteral("alpha"), a}, {QStringLiteral("beta"), b}}, note("first"))
            .ok());
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("first(alpha,beta)"));
    EXPECT_EQ(reloadedOutline(), treeOutline(notes.tree()));

    // One caption that cannot be kept refuses the whole batch; nothing of it stays, in memory or on disk.
    const QString c = life.reserveNoteId().value();
    const QString d = life.reserveNoteId().value();
    // gamma alone would be accepted, but the blank caption of the second note refuses the whole
    // call.
    EXPECT_FALSE(
        life.addPreparedNotes(1, {{QStringLiteral("gamma"), c}, {QStringLiteral(" \n"), d}}, {}).ok());
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("first(alpha,beta)"));
    EXPECT_EQ(reloadedOutline(), treeOutline(notes.tree()));
    life.setBusy(true);
    // Busy refuses a batch even when every caption is good.
    EXPECT_FALSE(life.addPreparedNotes(1, {{QStringLiteral("gamma"), c}}, {}).ok());
}

TEST_F(LifecycleTest, DiaryCaptionsBuildYearMonthAndEntry) {
    // An empty caption at the top level of the diary yields the year from the clock, 2026.
    ASSERT_TRUE(life.addNote(2, QString(), {}, false).ok());
    const QModelIndex year = findCaption(diary.tree(), QStringLiteral("2026"));
    // Under the year node an empty caption yields the month, 2026-03.
    ASSERT_TRUE(life.addNote(2, QString(), year, false).ok());
    const QModelIndex month = findCaption(diary.tree(), QStringLiteral("2026-03"));
    // Under the month it yields the full date and time; a caption given, as named below, is kept
    // as typed.
    ASSERT_TRUE(life.addNote(2, QString(), month, false).ok());
    ASSERT_TRUE(life.addNote(2, QStringLiteral("named"), month, false).ok());
    EXPECT_EQ(treeShape(diary.tree()), QStringLiteral("2026(2026-03(2026-03-07 09:05:04,named))"));
    // The year node is stored with type 02.
    EXPECT_EQ(diary.tree().record(year).type, QStringLiteral("02"));

    // The diary store is created by its first save.
    DiaryStore again;
    ASSERT_TRUE(again.open(diaryPath).ok());
    EXPECT_EQ(treeOutline(again.tree()), treeOutline(diary.tree()));
}

// While a note is being opened, a save waits; it runs when the busy spell ends.
TEST_F(LifecycleTest, SavesWaitWhileBusy) {
    add(QStringLiteral("note"));
    life.setBusy(true);
    // The rename marks a save as pending, but the file keeps the old caption until busy is
    // cleared.
    ASSERT_TRUE(notes.tree().setData(note("note"), QStringLiteral("renamed"), Qt::EditRole));
    EXPECT_TRUE(notes.hasPendingSave());
    EXPECT_TRUE(reloadedOutline().first().endsWith(QStringLiteral(":note")));
    life.setBusy(false);
    EXPECT_FALSE(notes.hasPendingSave());
    EXPECT_TRUE(reloadedOutline().first().endsWith(QStringLiteral(":renamed")));
}

// Two hundred notes in nested levels, moved, renamed and deleted, saved and read again: the same tree, and no
// note file of a deleted note is left.
TEST_F(LifecycleTest, LargeTreeSurvivesEditsSaveAndReload) {
    // A fixed seed gives the same 200-note tree on every run.
    std::mt19937 random(20260307);
    QList<QModelIndex> path; // the chain of ancestors of the last note added
    for (int i = 0; i < 200; ++i) {
        // depth is drawn from 0 to min(path size, 12): with 5 ancestors it is 0 to 5; 0 puts the
        // note at the top level, and depth 3 puts it under path[2].
        const qsizetype depth = static_cast<qsizetype>(random() % (std::min<qsizetype>(path.size(), 12) + 1));
        path = path.mid(0, depth);
        const QModelIndex parent = path.isEmpty() ? QModelIndex() : path.last();
        ASSERT_FALSE(add(QStringLiteral("note %1").arg(i), parent).isEmpty());
        // The new note is the last row under its parent; appending it lets the next note nest one
        // level deeper.
        path.append(notes.tree().index(notes.tree().rowCount(parent) - 1, 0, parent));
    }
    NoteTreeModel& tree = notes.tree();
    ASSERT_EQ(tree.nodeCount(), 200);
    EXPECT_EQ(reloadedOutline(), treeOutline(tree));

    // Two notes are moved to follow note 3, and note 199 becomes the last child of note 0.
    ASSERT_TRUE(
        tree.moveNodes({note("note 150"), note("note 20")}, note("note 3"), NoteTreeModel::Attach::After));
    ASSERT_TRUE(tree.moveNodes({note("note 199")}, note("note 0"), NoteTreeModel::Attach::LastChild));
    ASSERT_TRUE(notes.save().ok());
    // Set after the explicit save, the rename must still reach disk; the reload later finds it
    // trimmed to renamed 77.
    ASSERT_TRUE(tree.setData(note("note 77"), QStringLiteral("  renamed 77\n"), Qt::EditRole));

    const QModelIndexList doomed = {note("note 40"), note("note 120"), note("note 121")};
    // The second part of the pair lists the ids of the selected notes and all their descendants.
    const CollectedSelection gone = collectSelection(1, tree, doomed);
    ASSERT_FALSE(gone.second.isEmpty());
    QStringList closed;
    // The closer records every id handed to it, so the test can compare it with the deleted ids.
    life.setEditorCloser([&closed](const QString& id) { closed.append(id); });
    const Result<DeletionReport> deleted = life.deleteNotes(1, doomed);
    ASSERT_TRUE(deleted.ok());
    // Deleted ids and closed ids both match the collected ids in the same order.
    EXPECT_EQ(deleted->deletedIds, gone.second);
    EXPECT_EQ(closed, gone.second);
    EXPECT_TRUE(deleted->filesNotDeleted.isEmpty());
    for (const QString& id : gone.second) {
        EXPECT_FALSE(QFileInfo::exists(fileOf(id))) << id.toStdString();
        EXPECT_FALSE(tree.findById(id).isValid());
    }
    EXPECT_EQ(tree.nodeCount(), 200 - gone.second.size());

    const QStringList outline = reloadedOutline();
    EXPECT_EQ(outline, treeOutline(tree));
    EXPECT_TRUE(outline.filter(QStringLiteral(":renamed 77")).size() == 1);
    // Every remaining note still has its file; nothing else is left in the data folder.
    EXPECT_EQ(QDir(dataDir).entryList(QDir::Files).size(), tree.nodeCount() + 1);
}

TEST_F(LifecycleTest, DeletingAParentWithFortyDescendants) {
    add(QStringLiteral("keep"));
    const QString parentId = add(QStringLiteral("parent"));
    QModelIndex under = note("parent");
    // Every tenth child becomes the parent of the next ten, so the 40 children form four levels
    // under parent.
    for (int i = 0; i < 40; ++i) {
        add(QStringLiteral("child %1").arg(i), under);
        if (i % 10 == 9) {
            under = note(QStringLiteral("child %1").arg(i).toUtf8().constData());
        }
    }
    const CollectedSelection collected = collectSelection(1, notes.tree(), {note("parent")});
    // 41 ids: parent plus its 40 descendants.
    ASSERT_EQ(collected.second.size(), 41);
    const QString question =
        deletionQuestion(QStringLiteral("Notes: "), collected.first, QStringLiteral("Delete?"));
    const QStringList lines = question.split(QLatin1Char('\n'));
    // The header carries the count, 41.
    EXPECT_EQ(lines.first(), QStringLiteral("Notes: (41) "));
    // Indices 2 to 31 hold 30 captions, parent and then child 0 to child 28; index 32 holds the
    // ellipsis, and child 29 onward are left out.
    EXPECT_EQ(lines.at(2), QStringLiteral("parent"));
    EXPECT_EQ(lines.at(31), QStringLiteral("child 28"));
    EXPECT_EQ(lines.at(32), QStringLiteral("......"));
    EXPECT_EQ(lines.last(), QStringLiteral("Delete?"));
    EXPECT_FALSE(question.contains(QStringLiteral("child 29")));

    ASSERT_TRUE(life.deleteNotes(1, {note("parent")}).ok());
    for (const QString& id : collected.second) {
        EXPECT_FALSE(QFileInfo::exists(fileOf(id)));
    }
    EXPECT_FALSE(QFileInfo::exists(fileOf(parentId)));
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("keep"));
    EXPECT_EQ(reloadedOutline(), treeOutline(notes.tree()));
}

// A note file that cannot be deleted is reported; the note still leaves the tree and the index.
TEST_F(LifecycleTest, UndeletableNoteFileIsReported) {
    const QString id = add(QStringLiteral("stuck"));
    // The note file is replaced by a folder of the same name holding a file, so removing it by
    // that path fails.
    ASSERT_TRUE(QFile::remove(fileOf(id)));
    ASSERT_TRUE(QDir(dataDir).mkdir(id + QStringLiteral(".SKK")));
    ASSERT_TRUE(QFile::copy(notebookPath, fileOf(id) + QStringLiteral("/inside")));
    const Result<DeletionReport> report = life.deleteNotes(1, {note("stuck")});
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report->filesNotDeleted.size(), 1);
    // The report names the path that stayed, yet the note is gone from the tree and from the file.
    EXPECT_EQ(report->filesNotDeleted.first().path, fileOf(id));
    EXPECT_TRUE(notes.tree().isEmpty());
    EXPECT_TRUE(reloadedOutline().isEmpty());
}

// A store that could not be read is never overwritten, and nothing is added to it.
TEST_F(LifecycleTest, DamagedNotebookIsLeftAlone) {
    add(QStringLiteral("note"));
    QByteArray bytes = test::readBytes(notebookPath);
    // One byte near the end has its bits flipped so the stored file can no longer be read.
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x55);
    QFile file(notebookPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    const Status opened = notes.open(notebookPath, kNotebookId);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().path, notebookPath);
    // Adding and saving are refused, and the file keeps the damaged bytes exactly.
    EXPECT_FALSE(life.addNote(1, QStringLiteral("more"), {}, false).ok());
    EXPECT_FALSE(notes.save().ok());
    EXPECT_EQ(test::readBytes(notebookPath), bytes);
}

// Import mode takes whole note lines into the index: under the anchor as its first children with the levels
// shifted, or at the import row; no node is built until the tree is reloaded.
TEST_F(LifecycleTest, ImportModeInsertsLinesIntoTheIndex) {
    add(QStringLiteral("a"));
    add(QStringLiteral("b"), note("a"));
    add(QStringLiteral("c"));
    life.setImportMode(true);
    const QModelIndex anchor = note("a");
    // A bundle is taken in from its last line to its first, so each goes right after the anchor.
    ASSERT_TRUE(life.addNote(1, test::sampleLine(2, 1, QStringLiteral("y")), anchor, false).ok());
    const Result<QString> x = life.addNote(1, test::sampleLine(1, 0, QStringLiteral("x")), anchor, false);
    ASSERT_TRUE(x.ok());
    // Import does not reserve a note file for the imported line.
    EXPECT_FALSE(QFileInfo::exists(fileOf(x.value())));
    // An import row equal to the number of index lines appends the next line at the end, at the
    // top level.
    life.setImportRow(static_cast<int>(notes.indexLines().size()));
    // The caption ends in a line break, yet it reads back after the reload as z.
    ASSERT_TRUE(life.addNote(1, test::sampleLine(3, 0, QStringLiteral("z\r\n")), {}, false).ok());
    // A line too short to hold a note is refused in import mode.
    EXPECT_FALSE(life.addNote(1, QStringLiteral("short"), {}, false).ok());
    // Import changes only the index lines, so the shown tree is unchanged until it is reloaded.
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("a(b),c"));
    ASSERT_TRUE(notes.saveIndexAsIs().ok());
    life.setImportMode(false);
    ids.clearImportMemory();

    notes.reloadTree();
    // After the reload x is a's first child with y under it, and z follows c at the top level.
    EXPECT_EQ(treeShape(notes.tree()), QStringLiteral("a(x(y),b),c,z"));
    EXPECT_EQ(notes.tree().record(note("x")).id, x.value());
    // The sample line's reserved1 field comes through the import unchanged.
    EXPECT_EQ(notes.tree().record(note("y")).reserved1, QStringLiteral("abcdefgh"));
    EXPECT_EQ(reloadedOutline(), treeOutline(notes.tree()));
}
