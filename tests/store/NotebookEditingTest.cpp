/*
 * Tests NotebookEditing: caption checks, creating and renaming notebooks, deleting them into the
 * note trash, emptying and restoring, and refusing unsafe deletions. The fixture builds a library
 * with one notebook, "Work", plus an id issuer and the settings file, all in a keyed temporary
 * program folder. addNotes writes real note files and lists them in a notebook's note index, so
 * the tests can check on disk which files a deletion or emptying takes and which it leaves.
 * captions reads the notebook list back from the index after each step.
 */
#include "store/NotebookEditing.h"

#include "StoreFixture.h"
#include "common/SettingsFile.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/NoteTrashPlaces.h"
#include "store/NoteTrashUpkeep.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zk;

namespace {

class NotebookEditingTest : public ::testing::Test {
protected:
    // Every test starts with "Work" as its first notebook; its id is kept in firstId.
    void SetUp() override {
        Result<QString> first = library.create(QStringLiteral("Work"), ids);
        ASSERT_TRUE(first) << first.error().text().toStdString();
        firstId = first.value();
    }

    // Captions in the order the library lists its notebooks.
    QStringList captions() {
        QStringList result;
        const Result<QList<NotebookEntry>> listed = library.notebooks();
        EXPECT_TRUE(listed);
        for (const NotebookEntry& entry : listed.value())
            result.append(entry.caption);
        return result;
    }

    // Gives the notebook notes with note files, listed in its note index as a parent and a child.
    QStringList addNotes(const QString& notebookId, const QStringList& extraLines = {}) {
        QStringList noteIds;
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            NodeRecord record;
            // newId reserves an empty file, which the note body then fills.
            record.id = ids.newId();
            record.notebookId = notebookId;
            record.caption = QStringLiteral("note %1").arg(i);
            test::writeBytes(file(record.id), "note body");
            noteIds.append(record.id);
            // The second argument is the note's level: 0 for the first note and 1 for the second.
            lines.append(noteLine(record, i));
        }
        ListContainer container = ListContainer::load(file(notebookId)).value();
        // Extra lines go after the two real notes, so damaged lines can be mixed into a real
        // index.
        container.setList(LibraryArchive::kNoteIndexList, lines + extraLines);
        EXPECT_TRUE(container.save(file(notebookId)));
        return noteIds;
    }

    // The store file path for any note or notebook id.
    QString file(const QString& id) const { return folder.paths().storeFile(id); }

    test::KeyedProgramFolder folder;
    LibraryArchive library{folder.paths(), folder.scrambler()};
    IdIssuer ids{folder.paths().dataDir()};
    NotebookEditing editing{library};
    // Background image settings live here, under JM with key BJ followed by the notebook id.
    SettingsFile settings{folder.paths().settingsPath()};
    QString firstId;
};

TEST_F(NotebookEditingTest, CaptionsMustBeNamedAndUnique) {
    const QList<NotebookEntry> notebooks = {
        {QStringLiteral("111111111111111111"), QStringLiteral("Work"), {}},
        {QStringLiteral("222222222222222222"), QStringLiteral("Home"), {}}};
    // An empty ownId stands for a new notebook; an id lets that notebook keep its own caption.
    const struct {
        const char* typed;
        const char* ownId;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"Travel", "", "Travel"},
        {"  Travel \r\n", "", "Travel"},
        {"", "", nullptr},
        {" \n ", "", nullptr},
        {"Home", "", nullptr},
        {" Home ", "111111111111111111", nullptr},
        {"Home", "222222222222222222", "Home"}, // renaming a notebook to its own name
        {"home", "", "home"},                   // opened by exact caption, so a case variant is reachable
    };
    for (const auto& c : cases) {
        const Result<QString> checked =
            NotebookEditing::checkCaption(QString::fromUtf8(c.typed), notebooks, QString::fromUtf8(c.ownId));
        // Refused captions must fail, and accepted ones must come back trimmed.
        EXPECT_EQ(checked.ok(), c.stored != nullptr) << c.typed;
        if (checked && c.stored) {
            EXPECT_EQ(checked.value(), QString::fromUtf8(c.stored));
        }
    }
}

TEST_F(NotebookEditingTest, CreateAddsASectionAndAnEmptyNotebookFile) {
    // The caption is trimmed of spaces before it is stored.
    const Result<QString> id = editing.create(QStringLiteral(" 旅行 "), ids);
    ASSERT_TRUE(id) << id.error().text().toStdString();
    const IniDocument index = library.readIndex().value();
    EXPECT_EQ(index.value(id.value(), QStringLiteral("cap")), QStringLiteral("旅行"));
    // The second notebook gets order number 00000001; the first has 00000000.
    EXPECT_EQ(index.value(id.value(), QStringLiteral("px")), QStringLiteral("00000001"));
    // Notebooks are opened by caption; a new one has a file with an empty note index list.
    const Result<OpenedNotebook> opened = library.openNotebook(QStringLiteral("旅行"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->fileExists);
    EXPECT_TRUE(opened->container.list(LibraryArchive::kNoteIndexList).isEmpty());

    // A duplicate caption is refused and the index keeps its two notebooks.
    const Result<QString> again = editing.create(QStringLiteral("旅行"), ids);
    ASSERT_FALSE(again);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Work"), QStringLiteral("旅行")}));
}

TEST_F(NotebookEditingTest, RenameRewritesTheCaptionOnly) {
    const QString homeId = editing.create(QStringLiteral("Home"), ids).value();
    ASSERT_TRUE(editing.rename(firstId, QStringLiteral("Office")));
    // A fresh archive reads the index from disk, so the rename must have been written.
    LibraryArchive reopened(folder.paths(), folder.scrambler());
    const IniDocument index = reopened.readIndex().value();
    EXPECT_EQ(index.value(firstId, QStringLiteral("cap")), QStringLiteral("Office"));
    EXPECT_EQ(index.value(firstId, QStringLiteral("px")), QStringLiteral("00000000"));

    // A clash with another caption is refused with a message naming it.
    const Status clash = editing.rename(firstId, QStringLiteral("Home"));
    ASSERT_FALSE(clash);
    EXPECT_TRUE(clash.error().message.contains(QStringLiteral("Home")));
    // An id that is not in the index cannot be renamed.
    EXPECT_FALSE(editing.rename(QStringLiteral("999999999999999999"), QStringLiteral("Other")));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Office"), QStringLiteral("Home")}));
    // Renaming leaves the other notebook's file in place.
    EXPECT_TRUE(QFileInfo::exists(file(homeId)));
}

// A deleted notebook waits in the trash with its files; emptying deletes its notes, its notebook file and its
// background setting, and nothing else.
TEST_F(NotebookEditingTest, ADeletedNotebookWaitsInTheTrashAndEmptyingDeletesItsFilesOnly) {
    const QString homeId = editing.create(QStringLiteral("Home"), ids).value();
    const QStringList workNotes = addNotes(firstId);
    // A damaged line naming store files must not take them along.
    NodeRecord hostile;
    hostile.caption = QStringLiteral("hostile");
    QStringList hostileLines;
    // One damaged line names the notebook's own file and two others name unrelated ids; all three
    // are added to Home's note index after its real notes.
    for (const QString& id :
         {homeId, QStringLiteral("526914691112923008"), QStringLiteral("516515621112912001")}) {
        hostile.id = id;
        hostileLines.append(noteLine(hostile, 0));
    }
    const QStringList homeNotes = addNotes(homeId, hostileLines);
    // Both notebooks get a background setting, so emptying must remove only Home's.
    ASSERT_TRUE(settings.write(QStringLiteral("JM"), QStringLiteral("BJ") + homeId, QStringLiteral("a.jpg")));
    ASSERT_TRUE(
        settings.write(QStringLiteral("JM"), QStringLiteral("BJ") + firstId, QStringLiteral("b.jpg")));
    // The bookmark file must survive the emptying.
    test::writeBytes(folder.paths().bookmarkPath(), "bookmarks");

    // Removal reports only the two real notes, not the ids in the damaged lines.
    const Result<NotebookRemoval> removal = editing.remove(homeId);
    ASSERT_TRUE(removal) << removal.error().text().toStdString();
    EXPECT_EQ(removal->caption, QStringLiteral("Home"));
    EXPECT_EQ(removal->noteIds, homeNotes);
    EXPECT_FALSE(library.readIndex()->hasSection(homeId));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Work")});
    // Removal only moves the notebook into the trash; every file stays on disk until the trash is
    // emptied.
    for (const QString& id : homeNotes + QStringList{homeId})
        EXPECT_TRUE(QFileInfo::exists(file(id))) << id.toStdString();

    const NoteTrash trash(folder.paths().dataDir());
    NoteTrashPlaces places(library);
    const QList<TrashedBranch> listed = trash.list(places.check());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.first().isNotebook());
    EXPECT_EQ(listed.first().caption(), QStringLiteral("Home"));
    EXPECT_EQ(listed.first().noteIds(), homeNotes);

    // Emptying deletes Home's notes and its notebook file, and reports its note ids; if anything
    // is left behind, the first error is printed.
    const TrashRemoval emptied = emptyTrash(library);
    EXPECT_TRUE(emptied.leftBehind.isEmpty()) << emptied.leftBehind.first().text().toStdString();
    EXPECT_EQ(emptied.noteIds, homeNotes);
    for (const QString& id : homeNotes + QStringList{homeId})
        EXPECT_FALSE(QFileInfo::exists(file(id))) << id.toStdString();
    for (const QString& id : workNotes + QStringList{firstId})
        EXPECT_TRUE(QFileInfo::exists(file(id))) << id.toStdString();
    // The library index file itself, the other notebook's files and the bookmarks all stay.
    EXPECT_TRUE(library.exists());
    EXPECT_TRUE(QFileInfo::exists(folder.paths().bookmarkPath()));
    EXPECT_TRUE(settings.read(QStringLiteral("JM"), QStringLiteral("BJ") + homeId).value().isEmpty());
    EXPECT_EQ(settings.read(QStringLiteral("JM"), QStringLiteral("BJ") + firstId).value(),
              QStringLiteral("b.jpg"));
}

// A notebook comes back from the trash with its order number; under a free caption when its own was taken
// meanwhile, since notebooks are opened by caption.
TEST_F(NotebookEditingTest, ARestoredNotebookComesBackUnderAFreeCaption) {
    const QString homeId = editing.create(QStringLiteral("Home"), ids).value();
    const QStringList homeNotes = addNotes(homeId);
    const QString orderNumber = library.readIndex()->value(homeId, QStringLiteral("px"));
    ASSERT_TRUE(editing.remove(homeId));
    // A new notebook takes the freed caption "Home" while the old one is in the trash.
    ASSERT_TRUE(editing.create(QStringLiteral("Home"), ids));

    const Result<QString> caption = editing.restore(homeId);
    ASSERT_TRUE(caption) << caption.error().text().toStdString();
    // The taken caption gets the suffix " (2)".
    EXPECT_EQ(caption.value(), QStringLiteral("Home (2)"));
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Home (2)")}));
    // The old order number comes back with the notebook.
    EXPECT_EQ(library.readIndex()->value(homeId, QStringLiteral("px")), orderNumber);
    EXPECT_EQ(editing.noteIds(homeId).value(), homeNotes);
    // Restoring deletes the trash record, so a second restore fails.
    EXPECT_FALSE(NoteTrash(folder.paths().dataDir()).read(homeId));
    EXPECT_FALSE(editing.restore(homeId));
}

// A deletion cut between its record and the index leaves the notebook in the index: it is not in the trash,
// and emptying the trash drops only the record.
TEST_F(NotebookEditingTest, ACutDeletionLeavesTheNotebookWhole) {
    const QString homeId = editing.create(QStringLiteral("Home"), ids).value();
    const QStringList homeNotes = addNotes(homeId);
    const IniDocument before = library.readIndex().value();
    ASSERT_TRUE(editing.remove(homeId));
    // Writing back the old index stands for a deletion stopped after the trash record was written
    // but before the index changed.
    ASSERT_TRUE(library.writeIndex(before));

    const NoteTrash trash(folder.paths().dataDir());
    NoteTrashPlaces places(library);
    // A record whose notebook is still in the index is not listed.
    EXPECT_TRUE(trash.list(places.check()).isEmpty());
    EXPECT_TRUE(trash.read(homeId));
    // Emptying drops the record but deletes no notes, since the notebook is still in use.
    EXPECT_TRUE(emptyTrash(library).noteIds.isEmpty());
    EXPECT_FALSE(trash.read(homeId));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Work"), QStringLiteral("Home")}));
    for (const QString& id : homeNotes + QStringList{homeId})
        EXPECT_TRUE(QFileInfo::exists(file(id))) << id.toStdString();
}

TEST_F(NotebookEditingTest, TheLastNotebookIsNeverDeleted) {
    const QStringList notes = addNotes(firstId);
    // Removing the only notebook fails with a message naming it; the index and every file stay.
    const Result<NotebookRemoval> removal = editing.remove(firstId);
    ASSERT_FALSE(removal);
    EXPECT_TRUE(removal.error().message.contains(QStringLiteral("Work")));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Work")});
    for (const QString& id : notes + QStringList{firstId})
        EXPECT_TRUE(QFileInfo::exists(file(id)));
}

TEST_F(NotebookEditingTest, AnUnreadableNotebookFileStopsTheDeletionBeforeAnythingChanges) {
    const QString homeId = editing.create(QStringLiteral("Home"), ids).value();
    // The notebook file is overwritten with bytes that are not a list container.
    test::writeBytes(file(homeId), "not a list container");
    const Result<NotebookRemoval> removal = editing.remove(homeId);
    ASSERT_FALSE(removal);
    // The error names the notebook file, and neither the index nor that file changes.
    EXPECT_EQ(removal.error().path, file(homeId));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Work"), QStringLiteral("Home")}));
    EXPECT_EQ(test::readBytes(file(homeId)), QByteArray("not a list container"));
}

} // namespace
