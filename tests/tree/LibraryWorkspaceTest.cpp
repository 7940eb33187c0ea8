/*
 * Tests LibraryWorkspace over AppPaths rooted in a temporary folder. Opening a notebook by id
 * needs its store file to exist and leaves the notes tree empty when it does not; findNote looks
 * only in the store it is asked about and, on failure, names that store's path.
 */
#include "store/LibraryWorkspace.h"

#include "TreeFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;

namespace {

const QString kNotebookId = QStringLiteral("010110202600000042");

class LibraryWorkspaceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppPaths paths{dir.path()};

    // The data folder is made first so that store files can be written under it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(paths.dataDir())); }
};

TEST_F(LibraryWorkspaceTest, ANotebookNamedByIdMustHaveItsFile) {
    LibraryWorkspace workspace(paths);
    // No store file was written for this id, so opening fails, names the expected path and creates
    // nothing.
    const Status opened = workspace.openNotebookById(kNotebookId);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().path, paths.storeFile(kNotebookId));
    EXPECT_FALSE(QFile::exists(paths.storeFile(kNotebookId)));
    EXPECT_EQ(workspace.notes().tree().nodeCount(), 0);
}

TEST_F(LibraryWorkspaceTest, NotesAreFoundInTheStoreTheyWereAddedTo) {
    // The store file is written first so that opening by id can succeed.
    test::writeNewNotebook(paths.storeFile(kNotebookId), kNotebookId);
    LibraryWorkspace workspace(paths);
    ASSERT_TRUE(workspace.openNotebookById(kNotebookId).ok());
    ASSERT_TRUE(workspace.openDiary().ok());
    using Store = LibraryWorkspace::Store;
    // kindOf turns the Store value into the kind number that addNote takes.
    const Result<QString> note = workspace.lifecycle().addNote(LibraryWorkspace::kindOf(Store::Notes),
                                                               QStringLiteral("Plans"), {}, false);
    ASSERT_TRUE(note.ok());

    const Result<QModelIndex> found = workspace.findNote(Store::Notes, note.value());
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(workspace.notes().tree().record(found.value()).caption, QStringLiteral("Plans"));
    // The same id looked up in the diary store fails, and the error names the diary path.
    const Result<QModelIndex> missing = workspace.findNote(Store::Diary, note.value());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().path, paths.diaryPath());
}

} // namespace
