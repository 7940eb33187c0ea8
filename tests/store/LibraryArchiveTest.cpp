/*
 * Tests LibraryArchive, the password-protected ZIP file that lists a user's notebooks in an index
 * entry. Each test gets a keyed program folder, an archive over it and an IdIssuer, plus helpers
 * that list captions, add a notebook through libraryOp and rewrite the ZIP comment directly. The
 * tests cover first start, the header check on the ZIP comment, and creating, ordering and opening
 * notebooks. They also cover the refusal of foreign, damaged or wrongly keyed files, where the
 * file on disk must stay byte for byte the same. Runs of unzip and zipinfo check the file with
 * tools that share no code with ZipArchive.
 */
#include "store/LibraryArchive.h"

#include "StoreFixture.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zk;

namespace {

// A caption outside ASCII, so the tests also cover non-ASCII text stored in the index.
const QString kFirst = QStringLiteral("默认笔记本");

class LibraryArchiveTest : public ::testing::Test {
protected:
    // Declared before library and ids, so it is built first; both of those are built from its
    // paths and scrambler.
    test::KeyedProgramFolder folder;
    LibraryArchive library{folder.paths(), folder.scrambler()};
    IdIssuer ids{folder.paths().dataDir()};

    // Returns only the captions in the chosen order; as the tests below show, Index keeps sections
    // in the order they were added.
    QStringList captions(NotebookOrder order = NotebookOrder::Index) {
        QStringList result;
        const Result<QList<NotebookEntry>> listed = library.notebooks(order);
        EXPECT_TRUE(listed);
        for (const NotebookEntry& e : listed.value()) {
            result.append(e.caption);
        }
        return result;
    }
    // Passes the current captions along with the new one, and returns the new id or an empty
    // string on failure so callers can test isEmpty.
    QString addNotebook(const QString& caption) {
        Result<QString> id = library.libraryOp(LibraryOpKind::CreateNotebook, caption, captions(), ids);
        EXPECT_TRUE(id) << id.error().text().toStdString();
        return id ? id.value() : QString();
    }
    // Replaces only the ZIP comment, where headerCheck looks, so a test can damage the header
    // without touching any entry.
    void setComment(const QString& comment) {
        Result<ZipArchive> archive = ZipArchive::open(library.path(), ZipArchive::Mode::Write);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->setComment(comment));
        ASSERT_TRUE(archive->commit());
    }
};

TEST_F(LibraryArchiveTest, FirstStartCreatesTheLibraryWithOneNotebook) {
    ASSERT_FALSE(library.exists());
    // With no library file yet, refreshing the tabs creates the library holding one notebook with
    // the given caption.
    Result<QList<NotebookEntry>> tabs = library.refreshNotebookTabs(kFirst, ids);
    ASSERT_TRUE(tabs) << tabs.error().text().toStdString();
    ASSERT_EQ(tabs->size(), 1);
    const NotebookEntry first = tabs->first();
    EXPECT_EQ(first.caption, kFirst);
    // The first notebook's order number is zero written as eight digits, and ids are 18 characters
    // long.
    EXPECT_EQ(first.orderNumber, QStringLiteral("00000000"));
    EXPECT_EQ(first.id.size(), 18);

    Result<ZipArchive> archive = ZipArchive::open(library.path(), ZipArchive::Mode::Read);
    ASSERT_TRUE(archive);
    // The new file holds exactly the initial entries, in the same order.
    EXPECT_EQ(archive->names(), LibraryArchive::initialEntries());
    const QString comment = archive->comment();
    EXPECT_TRUE(LibraryArchive::headerCheck(comment));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{3}A[0-9]{2}001[0-9]{2}(-?[0-9]+\\.)+$"))
                    .match(comment)
                    .hasMatch())
        << comment.toStdString();
    // The comment from position 11 on decodes through the folder's scrambler into the archive
    // password, which must then open the entries.
    const QString password =
        folder.scrambler().scramble(ScrambleDirection::Decode, 23, comment.mid(11)).value();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]{12}[0-9]{1,7}$")).match(password).hasMatch());
    archive->setPassword(password);
    // Every initial entry must be stored hidden and encrypted.
    for (const QString& name : LibraryArchive::initialEntries()) {
        Result<ZipEntryInfo> info = archive->info(name);
        EXPECT_EQ(info->attributes, kAttrHidden) << name.toStdString();
        EXPECT_TRUE(info->encrypted);
    }
    const QByteArray index = archive->read(LibraryArchive::indexEntry()).value();
    EXPECT_TRUE(index.contains(QStringLiteral("cap=%1").arg(kFirst).toUtf8())) << index.constData();
    // Of the initial entries, [ss].txt starts out empty.
    EXPECT_TRUE(archive->read(QStringLiteral("[ss].txt")).value().isEmpty());
    // An independent reader lists the seven entries.
    const QString listing = test::run(QStringLiteral("unzip"), {QStringLiteral("-l"), library.path()});
    EXPECT_TRUE(listing.contains(QStringLiteral("7 files"))) << listing.toStdString();
    const QString indexReport = test::run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), library.path(),
                                                                      QStringLiteral("[[]st].txt")})
                                    .simplified();
    // zipinfo reads "[" as a wildcard, hence "[[]". WinZip AES strength 3: 256 bits.
    EXPECT_TRUE(indexReport.contains(QStringLiteral("7 data bytes: 02 00 41 45 03 08 00")))
        << indexReport.toStdString();

    // Opening the first notebook points at its store file, which exists, and yields a container of
    // 21 lists whose note index list is empty.
    Result<OpenedNotebook> opened = library.openNotebook(kFirst);
    ASSERT_TRUE(opened) << opened.error().text().toStdString();
    EXPECT_EQ(opened->id, first.id);
    EXPECT_EQ(opened->path, folder.paths().storeFile(first.id));
    EXPECT_TRUE(opened->fileExists);
    EXPECT_EQ(opened->container.count(), 21);
    EXPECT_TRUE(opened->container.list(LibraryArchive::kNoteIndexList).isEmpty());
    // List 0 holds an [st] line followed by ph= and the notebook's id.
    EXPECT_EQ(opened->container.list(0),
              (QStringList{QStringLiteral("[st]"), QStringLiteral("ph=") + first.id}));
}

TEST_F(LibraryArchiveTest, HeaderCheckNeedsTheMarkerAndAKnownVersion) {
    // The table pins which comments pass: a lower-case or B marker, 002 where 001 stands, letters
    // after the first six characters, a comment cut after six characters and an empty comment all
    // fail.
    const struct {
        const char* comment;
        bool passes;
    } cases[] = {
        {"x1yA12001345.", true},  {"x1yA12000", true},      {"x1yA12-05", true},
        {"x1yA12002345.", false}, {"x1ya12001345.", false}, {"x1yB12001", false},
        {"x1yA12abc", false},     {"x1yA12", false},        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LibraryArchive::headerCheck(QString::fromLatin1(c.comment)), c.passes) << c.comment;
    }
}

TEST_F(LibraryArchiveTest, NotebooksAreCreatedListedOrderedAndReordered) {
    ASSERT_TRUE(library.refreshNotebookTabs(QStringLiteral("Main"), ids));
    const QString zeta = addNotebook(QStringLiteral("Zeta"));
    const QString alpha = addNotebook(QStringLiteral("Alpha"));
    EXPECT_TRUE(QFileInfo::exists(folder.paths().storeFile(zeta)));
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("Main"), QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    EXPECT_EQ(captions(NotebookOrder::Caption),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("Zeta")}));
    const QList<NotebookEntry> listed = library.notebooks().value();
    // The third notebook added gets order number 2, padded to eight digits.
    EXPECT_EQ(listed.at(2).orderNumber, QStringLiteral("00000002"));

    const QStringList dragged{QStringLiteral("Alpha"), QStringLiteral("Main"), QStringLiteral("Zeta")};
    // Reorder takes the captions in their new order and no single caption; only order numbers
    // change, not the order of sections in the index.
    Result<QString> reordered = library.libraryOp(LibraryOpKind::Reorder, QString(), dragged, ids);
    ASSERT_TRUE(reordered);
    EXPECT_EQ(captions(NotebookOrder::OrderNumber), dragged);
    EXPECT_EQ(captions(NotebookOrder::Index).first(), QStringLiteral("Main"));
    // Ids stay with their notebooks after a reorder.
    EXPECT_EQ(library.openNotebook(QStringLiteral("Alpha"))->id, alpha);
}

TEST_F(LibraryArchiveTest, SameCaptionOpensTheFirstSectionAndMissingFilesOpenEmpty) {
    ASSERT_TRUE(library.refreshNotebookTabs(QStringLiteral("Twin"), ids));
    const QString firstTwin = library.notebooks()->first().id;
    // A second notebook may share a caption; opening by that caption returns the section listed
    // first.
    const QString secondTwin = addNotebook(QStringLiteral("Twin"));
    ASSERT_FALSE(secondTwin.isEmpty());
    EXPECT_EQ(library.openNotebook(QStringLiteral("Twin"))->id, firstTwin);

    // Reordering with the single caption gives order number 0 to every section carrying it, both
    // twins here.
    ASSERT_TRUE(library.libraryOp(LibraryOpKind::Reorder, QString(), {QStringLiteral("Twin")}, ids));
    const Result<QList<NotebookEntry>> twins = library.notebooks();
    for (const NotebookEntry& e : twins.value()) {
        EXPECT_EQ(e.orderNumber, QStringLiteral("00000000"));
    }

    const QString lost = addNotebook(QStringLiteral("Lost"));
    // With its store file deleted, the notebook stays listed and opens with fileExists false and
    // an empty note index list.
    ASSERT_TRUE(QFile::remove(folder.paths().storeFile(lost)));
    EXPECT_TRUE(captions().contains(QStringLiteral("Lost")));
    Result<OpenedNotebook> opened = library.openNotebook(QStringLiteral("Lost"));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->fileExists);
    EXPECT_TRUE(opened->container.list(LibraryArchive::kNoteIndexList).isEmpty());

    // When no caption matches, the id given as second argument is opened instead; without it the
    // error names the caption asked for.
    EXPECT_EQ(library.openNotebook(QStringLiteral("Nobody"), secondTwin)->id, secondTwin);
    Result<OpenedNotebook> none = library.openNotebook(QStringLiteral("Nobody"));
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().message.contains(QStringLiteral("Nobody")));
}

TEST_F(LibraryArchiveTest, NoteIndexWithNotesIsKeptWhenOpening) {
    ASSERT_TRUE(library.refreshNotebookTabs(kFirst, ids));
    Result<OpenedNotebook> opened = library.openNotebook(kFirst);
    ASSERT_TRUE(opened);
    ListContainer container = opened->container;
    const QStringList notes{QStringLiteral("[st]"), QStringLiteral("a"), QStringLiteral("b"),
                            QStringLiteral("c")};
    // A note index list that already holds notes must come back unchanged on reopening, not be
    // reset to empty.
    container.setList(LibraryArchive::kNoteIndexList, notes);
    ASSERT_TRUE(container.save(opened->path));
    EXPECT_EQ(library.openNotebook(kFirst)->container.list(LibraryArchive::kNoteIndexList), notes);
}

// Each case puts the given bytes where the library should be. Refreshing must fail and name the
// library path, creating a notebook must fail, and the bytes on disk must be unchanged.
TEST_F(LibraryArchiveTest, ForeignOrDamagedLibrariesAreRefusedAndLeftAsTheyAre) {
    const QByteArray text = QByteArrayLiteral("not an archive at all\n");
    // A sound ZIP file of some other program: it has the index entry but no header comment.
    const QString otherPath = folder.filePath(QStringLiteral("other.zip"));
    {
        Result<ZipArchive> other = ZipArchive::open(otherPath, ZipArchive::Mode::Create);
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->write(LibraryArchive::indexEntry(), "[1]\ncap=x\n", kAttrNone));
        ASSERT_TRUE(other->commit());
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"zero bytes", QByteArray()}, {"foreign", text}, {"other zip", test::readBytes(otherPath)}};
    for (const auto& c : cases) {
        test::writeBytes(library.path(), c.bytes);
        Result<QList<NotebookEntry>> tabs = library.refreshNotebookTabs(kFirst, ids);
        ASSERT_FALSE(tabs) << c.what;
        EXPECT_EQ(tabs.error().path, library.path());
        EXPECT_FALSE(library.libraryOp(LibraryOpKind::CreateNotebook, QStringLiteral("x"), {}, ids));
        EXPECT_EQ(test::readBytes(library.path()), c.bytes) << c.what;
    }
    // Once the library file is removed, the data folder holds no other files, so no refused
    // attempt left a temporary or new file behind.
    ASSERT_TRUE(QFile::remove(library.path()));
    EXPECT_TRUE(QDir(folder.paths().dataDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryArchiveTest, FailedHeaderOrOtherWordListNeverRewritesTheLibrary) {
    ASSERT_TRUE(library.refreshNotebookTabs(kFirst, ids));
    const QByteArray good = test::readBytes(library.path());

    const QString comment = ZipArchive::open(library.path(), ZipArchive::Mode::Read)->comment();
    // Writes 002 into positions 6 to 8 (counted from zero) of the comment; the header table above
    // shows that such a comment fails.
    setComment(comment.left(6) + QStringLiteral("002") + comment.mid(9));
    const QByteArray badVersion = test::readBytes(library.path());
    Result<QList<NotebookEntry>> tabs = library.refreshNotebookTabs(kFirst, ids);
    ASSERT_FALSE(tabs);
    EXPECT_TRUE(tabs.error().message.contains(QStringLiteral("header")));
    EXPECT_FALSE(library.openNotebook(kFirst));
    EXPECT_FALSE(library.libraryOp(LibraryOpKind::CreateNotebook, QStringLiteral("x"), {}, ids));
    EXPECT_EQ(test::readBytes(library.path()), badVersion);

    test::writeBytes(library.path(), good);
    // Changing one word of the word list and writing it back must make the same good file
    // unreadable; writeIndex must fail too, and the bytes stay as they were.
    QStringList otherWords = test::sampleWords();
    otherWords[23] = QStringLiteral("Other3");
    ASSERT_TRUE(WordList::write(folder.paths().wordListPath(), otherWords, WordList::defaultFileKey()));
    tabs = library.refreshNotebookTabs(kFirst, ids);
    ASSERT_FALSE(tabs);
    EXPECT_EQ(tabs.error().path, library.path());
    EXPECT_FALSE(library.writeIndex(IniDocument()));
    EXPECT_EQ(test::readBytes(library.path()), good);

    // With no word list at all, refreshing also fails without touching the library.
    ASSERT_TRUE(QFile::remove(folder.paths().wordListPath()));
    EXPECT_FALSE(library.refreshNotebookTabs(kFirst, ids));
    EXPECT_EQ(test::readBytes(library.path()), good);
}

TEST_F(LibraryArchiveTest, CreateRefusesAnExistingFileAndMissingWordList) {
    ASSERT_TRUE(library.create(kFirst, ids));
    // A second create on an existing file fails and leaves the single notebook in place.
    EXPECT_FALSE(library.create(kFirst, ids));
    EXPECT_EQ(captions(), QStringList{kFirst});

    // Built with an empty word list, this folder makes refreshing fail with the word-list path as
    // the error path, and no file is created in its data folder.
    test::KeyedProgramFolder bare(QStringList{});
    LibraryArchive noWords(bare.paths(), bare.scrambler());
    IdIssuer bareIds(bare.paths().dataDir());
    Result<QList<NotebookEntry>> tabs = noWords.refreshNotebookTabs(kFirst, bareIds);
    ASSERT_FALSE(tabs);
    EXPECT_EQ(tabs.error().path, bare.paths().wordListPath());
    EXPECT_FALSE(noWords.exists());
    EXPECT_TRUE(QDir(bare.paths().dataDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryArchiveTest, IndexSectionsThatAreNotIdsNeverReachTheDisk) {
    ASSERT_TRUE(library.refreshNotebookTabs(kFirst, ids));
    IniDocument index = library.readIndex().value();
    // A section name made of path parts can be written into the index and is listed, but opening
    // it is refused because it is not a valid id.
    index.setValue(QStringLiteral("../../escape"), QStringLiteral("cap"), QStringLiteral("Evil"));
    ASSERT_TRUE(library.writeIndex(index));
    EXPECT_TRUE(captions().contains(QStringLiteral("Evil")));
    Result<OpenedNotebook> opened = library.openNotebook(QStringLiteral("Evil"));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message.contains(QStringLiteral("not a valid notebook id")));
    // The genuine notebook created first still lists first with a valid id.
    EXPECT_TRUE(LibraryArchive::isValidId(library.notebooks()->first().id));
}

} // namespace
