/*
 * Exercises note bundles end to end: a branch of one library's notebook is written with
 * writeBundle and read back into another library through BundleReader and importBundle. Library
 * joins a temporary program folder, a notebook whose standard lists all point at kNotebookId, a
 * diary, an id issuer, a lifecycle and a key ring. It wraps adding notes, writing bodies,
 * exporting a branch and importing a file. The later tests forge or damage bundles with
 * WriteRawBundle, ForeignNoteFile and the ZipForge helpers. Every refusal must leave the importing
 * library's index lines and data files exactly as they were.
 */
#include "StoreFixture.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "store/BundleFormat.h"
#include "store/BundleImport.h"
#include "store/BundleReader.h"
#include "store/BundleWriter.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/ListContainer.h"
#include "store/NoteIds.h"
#include "store/NoteLine.h"
#include "store/Notebook.h"
#include "store/ZipArchive.h"
#include "tests/support/ZipForge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

using namespace zk;

namespace {

// Used both as the notebook file name and in the ph= line of every standard list, so the notebook
// opens under the same id its lists name.
const QString kNotebookId = QStringLiteral("010110202600000042");

// Without own, the folder's word list is used as is. With own, the sample words are copied with
// entry 24 replaced and written under the default file key, which gives a key ring unlike the
// folder's own word list.
QString keyListOf(const test::KeyedProgramFolder& folder, bool own) {
    if (!own) {
        return folder.paths().wordListPath();
    }
    QStringList words = test::sampleWords();
    words[24] = QStringLiteral("Other4");
    const QString path = folder.filePath(QStringLiteral("own-keys.sek"));
    EXPECT_TRUE(WordList::write(path, words, WordList::defaultFileKey()).ok());
    return path;
}

// One library: a program folder with a notebook, its lifecycle and its key ring.
struct Library {
    // `ownKeyRing`: note file passwords are sealed with a key ring that differs from the one the bundle's
    // comment uses, as a library with its own data key would.
    explicit Library(bool ownKeyRing = false) : keys(Scrambler(WordList(keyListOf(folder, ownKeyRing)))) {
        // The notebook file is first saved with every standard list holding the lines [st] and
        // ph=kNotebookId, then opened. A failure in either step is recorded, but construction goes
        // on.
        ListContainer container = ListContainer::withLists();
        for (int list = 0; list < ListContainer::kStandardLists; ++list) {
            container.setList(list, {QStringLiteral("[st]"), QStringLiteral("ph=") + kNotebookId});
        }
        EXPECT_TRUE(container.save(dataDir() + kNotebookId + QStringLiteral(".SKK")).ok());
        EXPECT_TRUE(notes.open(dataDir() + kNotebookId + QStringLiteral(".SKK"), kNotebookId).ok());
    }

    QString dataDir() const { return folder.paths().dataDir(); }
    Scrambler scrambler() const { return folder.scrambler(); }
    // Opens the note file named after the id in the data folder with this library's own key ring,
    // the one that differs in a Library(true).
    NoteFile file(const QString& id) const {
        return NoteFile(dataDir() + id + QStringLiteral(".SKK"), id, keys);
    }

    // An empty under adds the note at the top level. A failed add is recorded and yields an empty
    // id, which later lookups then fail to find.
    QString add(const QString& caption, const QString& under = {}) {
        const QModelIndex anchor = under.isEmpty() ? QModelIndex() : notes.tree().findById(under);
        Result<QString> id = life.addNote(1, caption, anchor, false);
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().text().toStdString());
        return id.ok() ? id.value() : QString();
    }

    // A body of plain and bold text.
    void writeBody(const QString& id, const QString& text) {
        // Writes the text, a space, then a bold run, so each body holds formatted text. ASSERT
        // here only leaves this helper, and the calling test goes on.
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(text + QStringLiteral(" "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("粗体 bold"), bold);
        StyleSheet styles = StyleSheet::standardSheet();
        PictureMap pictures;
        ASSERT_TRUE(saveNoteBody(file(id), document, styles, pictures).ok());
    }

    // Loading must succeed with no problems. Comparing the HTML lets bodies from two libraries be
    // matched even when their files differ.
    QString bodyHtml(const QString& id) const {
        QTextDocument document;
        const LoadedBody loaded = loadNoteBody(file(id), document);
        EXPECT_TRUE(loaded.loaded && loaded.problems.isEmpty()) << id.toStdString();
        return document.toHtml();
    }

    // Each node as "caption" indented by its depth, in tree order.
    QStringList shape() const {
        QStringList lines;
        for (const QModelIndex& index : notes.tree().preOrder()) {
            lines.append(QString(notes.tree().depth(index), QLatin1Char(' ')) +
                         notes.tree().record(index).caption);
        }
        return lines;
    }

    // The index lines of the branch starting at id, in the form writeBundle takes.
    QStringList exportLines(const QString& id) const {
        return collectSelection(2, notes.tree(), {notes.tree().findById(id)}).first;
    }

    // The bundle is opened with this library's scrambler, and the password is used only when the
    // reader asks for one. Open and unlock errors come back unchanged.
    Result<BundleImportReport> importFile(const QString& path, const QString& under,
                                          const QString& password = {}) {
        Result<BundleReader> reader = BundleReader::open(path, scrambler());
        if (!reader) {
            return reader.error();
        }
        if (reader->needsPassword()) {
            if (Status unlocked = reader->unlock(password); !unlocked) {
                return unlocked.error();
            }
        }
        return importBundle(reader.value(), notes, life, notes.tree().findById(under), dataDir(), keys);
    }

    // Declaration order is construction order. folder comes first because keys, ids and life are
    // built from its paths, and life needs notes, diary and ids already built.
    test::KeyedProgramFolder folder;
    Notebook notes;
    DiaryStore diary;
    IdIssuer ids{folder.paths().dataDir()};
    Lifecycle life{notes, diary, ids, folder.paths().dataDir()};
    KeyRing keys;
};

class BundleTest : public ::testing::Test {
protected:
    // out must be declared before bundlePath, whose initializer uses it.
    QTemporaryDir out;
    QString bundlePath = out.filePath(QStringLiteral("notes.bbg"));

    // Parent (below "Root", so its branch is exported from level 1) with two children, each with a body.
    struct Source {
        Library library;
        QString root, parent, first, second;
    };
    // The Library is built inside a heap-allocated Source and handed back by pointer, so it is
    // never copied or moved. Bodies are written for the parent and both children, but not for
    // Root.
    std::unique_ptr<Source> makeSource() {
        auto source = std::make_unique<Source>();
        Library& a = source->library;
        source->root = a.add(QStringLiteral("Root"));
        source->parent = a.add(QStringLiteral("Parent 父"), source->root);
        source->first = a.add(QStringLiteral("Child one"), source->parent);
        source->second = a.add(QStringLiteral("Child two"), source->parent);
        for (const QString& id : {source->parent, source->first, source->second}) {
            a.writeBody(id, QStringLiteral("Body of ") +
                                a.notes.tree().record(a.notes.tree().findById(id)).caption);
        }
        return source;
    }
};

TEST_F(BundleTest, BranchArrivesUnderTheTargetWithNewIdsAndItsBodies) {
    auto source = makeSource();
    Library& a = source->library;
    // Notes and note files are both 3: the parent and its two children.
    const Result<BundleWriteReport> written =
        writeBundle(bundlePath, a.exportLines(source->parent), {}, a.dataDir(), a.keys, a.scrambler());
    ASSERT_TRUE(written.ok()) << written.error().text().toStdString();
    EXPECT_EQ(written->notes, 3);
    EXPECT_EQ(written->noteFiles, 3);

    // b seals note passwords with its own key ring, so the bodies compared below have crossed from
    // one key ring to another.
    Library b(true);
    const QString target = b.add(QStringLiteral("Target"));
    b.add(QStringLiteral("Earlier child"), target);
    const Result<BundleImportReport> imported = b.importFile(bundlePath, target);
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    EXPECT_TRUE(imported->withoutBody.isEmpty());
    // The branch lands as the first child of Target, ahead of the child Target already had.
    EXPECT_EQ(b.shape(), (QStringList{QStringLiteral("Target"), QStringLiteral(" Parent 父"),
                                      QStringLiteral("  Child one"), QStringLiteral("  Child two"),
                                      QStringLiteral(" Earlier child")}));
    const QStringList oldIds{source->parent, source->first, source->second};
    ASSERT_EQ(imported->newIds.size(), 3);
    // newIds follow the export order parent, first child, second child, which is why index i pairs
    // with oldIds at i. Every entry of each new note file must be named after the new id.
    for (int i = 0; i < 3; ++i) {
        const QString& id = imported->newIds.at(i);
        EXPECT_FALSE(oldIds.contains(id));
        EXPECT_TRUE(b.notes.tree().findById(id).isValid());
        EXPECT_EQ(b.bodyHtml(id), a.bodyHtml(oldIds.at(i)));
        Result<ZipArchive> file = ZipArchive::open(b.file(id).path(), ZipArchive::Mode::Read);
        ASSERT_TRUE(file.ok());
        for (const QString& name : file->names()) {
            EXPECT_TRUE(name.startsWith(id)) << name.toStdString();
        }
    }
    EXPECT_TRUE(b.bodyHtml(imported->newIds.first()).contains(QStringLiteral("粗体 bold")));
    // The saved notebook file holds the import, not only the tree in memory.
    Notebook reread;
    ASSERT_TRUE(reread.open(b.notes.path(), kNotebookId).ok());
    // Five nodes: Target, Earlier child and the three imported notes.
    EXPECT_EQ(reread.tree().nodeCount(), 5);
}

// Every entry is AES-encrypted, as an independent ZIP reader sees it.
QString EntryMethods(const QString& path) {
    return test::run(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, zipfile\n"
                                     "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                     "    print(i.filename, i.flag_bits & 1, i.compress_type)\n"),
                      path});
}

TEST_F(BundleTest, TypedPasswordEncryptsAndOnlyTheRightOneImports) {
    auto source = makeSource();
    Library& a = source->library;
    // The leading space and trailing CRLF are part of what is passed in. The derivation and the
    // accepted import below use the password without them.
    const QString password = QStringLiteral(" sesame 芝麻\r\n");
    ASSERT_TRUE(
        writeBundle(bundlePath, a.exportLines(source->parent), password, a.dataDir(), a.keys, a.scrambler())
            .ok());

    const QString methods = EntryMethods(bundlePath);
    EXPECT_EQ(methods.count(QStringLiteral(" 1 99\n")), 5) << methods.toStdString(); // 3 notes, list, keys
    // Neither the typed password nor a caption may appear anywhere in the raw file.
    const QByteArray bytes = test::readBytes(bundlePath);
    EXPECT_FALSE(bytes.contains("sesame"));
    EXPECT_FALSE(bytes.contains("Child one"));

    // The archive password is derived from the typed one; an independent AES reader needs exactly that.
    Result<ZipArchive> raw = ZipArchive::open(bundlePath, ZipArchive::Mode::Read);
    ASSERT_TRUE(raw.ok());
    const Result<bundle::KeyPayload> payload = bundle::openComment(a.scrambler(), raw->comment());
    ASSERT_TRUE(payload.ok() && payload->derived);
    const Result<QString> key = bundle::deriveArchivePassword(QStringLiteral("sesame 芝麻"), payload->salt);
    ASSERT_TRUE(key.ok());
    // Runs only where 7z is installed: the derived key must test the archive without error, and
    // the typed password must not.
    if (!QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty()) {
        int code = -1;
        test::run(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + key.value(), bundlePath},
                  &code);
        EXPECT_EQ(code, 0);
        test::run(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-psesame 芝麻"), bundlePath},
                  &code);
        EXPECT_NE(code, 0);
    }

    Library b;
    const QString target = b.add(QStringLiteral("Target"));
    const QStringList before = b.notes.indexLines();
    // An empty password, an unrelated string, a prefix and a case change are each refused, and
    // none of them changes the index.
    for (const QString& wrong :
         {QString(), QStringLiteral("[]"), QStringLiteral("sesame"), QStringLiteral("Sesame 芝麻")}) {
        const Result<BundleImportReport> refused = b.importFile(bundlePath, target, wrong);
        ASSERT_FALSE(refused.ok()) << wrong.toStdString();
        EXPECT_EQ(b.notes.indexLines(), before);
    }
    // The refusals leave no stray files, and the lifecycle can still add notes afterwards.
    EXPECT_EQ(QDir(b.dataDir()).entryList(QDir::Files).size(), 2); // the notebook and the target's file
    EXPECT_FALSE(b.add(QStringLiteral("Plain note after the refusals")).isEmpty());
    // A trailing space is accepted, which shows surrounding whitespace is ignored. newIds at 2 is
    // the second child.
    const Result<BundleImportReport> imported =
        b.importFile(bundlePath, target, QStringLiteral("sesame 芝麻 "));
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    EXPECT_EQ(b.bodyHtml(imported->newIds.at(2)), a.bodyHtml(source->second));
}

// One note lost its file before the export, another was added and never saved (its file is empty): both
// arrive without a body, and each still gets its (empty) note file, as an added note has.
TEST_F(BundleTest, NotesWithoutBodyArriveWithAnEmptyNoteFile) {
    auto source = makeSource();
    Library& a = source->library;
    // Removes Child one's file, and Never saved gets a note file that is never written.
    QFile::remove(a.file(source->first).path());
    a.add(QStringLiteral("Never saved"), source->parent);
    ASSERT_TRUE(
        writeBundle(bundlePath, a.exportLines(source->parent), {}, a.dataDir(), a.keys, a.scrambler()).ok());
    Library b;
    const Result<BundleImportReport> imported = b.importFile(bundlePath, {});
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    // Only the note whose file was removed is reported, though both end up without a body.
    EXPECT_EQ(imported->withoutBody, QStringList{QStringLiteral("Child one")});
    EXPECT_EQ(b.shape(), (QStringList{QStringLiteral("Parent 父"), QStringLiteral(" Child one"),
                                      QStringLiteral(" Child two"), QStringLiteral(" Never saved")}));
    // Indices 1 and 3 in export order are Child one and Never saved; both must have an empty file
    // on disk.
    for (const int bodiless : {1, 3}) {
        const NoteFile file = b.file(imported->newIds.at(bodiless));
        ASSERT_TRUE(QFile::exists(file.path())) << bodiless;
        EXPECT_EQ(QFileInfo(file.path()).size(), 0);
        EXPECT_FALSE(file.hasBody());
    }
}

TEST_F(BundleTest, AnUnreadableIndexLineIsLeftOutOfTheExportWithAWarning) {
    Library a;
    a.add(QStringLiteral("Kept"));
    QStringList lines = a.notes.indexLines();
    // The appended line is skipped with one warning, while the real line is still written.
    lines.append(QStringLiteral("a line that is no note line"));
    const Result<BundleWriteReport> written =
        writeBundle(bundlePath, lines, {}, a.dataDir(), a.keys, a.scrambler());
    ASSERT_TRUE(written.ok()) << written.error().text().toStdString();
    EXPECT_EQ(written->notes, 1);
    ASSERT_EQ(written->warnings.size(), 1);
    Library b;
    ASSERT_TRUE(b.importFile(bundlePath, {}).ok());
    EXPECT_EQ(b.shape(), QStringList{QStringLiteral("Kept")});
}

// A bundle made entry by entry, with a chosen comment and archive password.
void WriteRawBundle(const QString& path, const QString& comment, const QString& password,
                    const QList<QPair<QString, QByteArray>>& entries) {
    // Entries are encrypted with AES-128 under the given password. An ASSERT failure only leaves
    // this helper, so the caller's import then fails on whatever was written.
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Create);
    ASSERT_TRUE(archive.ok());
    archive->setPassword(password);
    archive->setCipher(ZipCipher::Aes128);
    ASSERT_TRUE(archive->setComment(comment).ok());
    for (const auto& [name, data] : entries) {
        ASSERT_TRUE(archive->write(name, data, kAttrNone).ok());
    }
    ASSERT_TRUE(archive->commit().ok());
}

TEST_F(BundleTest, HostileAndDamagedBundlesImportNothing) {
    auto source = makeSource();
    Library& a = source->library;
    const QString good = out.filePath(QStringLiteral("good.bbg"));
    ASSERT_TRUE(
        writeBundle(good, a.exportLines(source->parent), {}, a.dataDir(), a.keys, a.scrambler()).ok());
    const QByteArray goodBytes = test::readBytes(good);
    Result<ZipArchive> goodArchive = ZipArchive::open(good, ZipArchive::Mode::Read);
    ASSERT_TRUE(goodArchive.ok());
    const QString comment = goodArchive->comment();
    const Result<bundle::KeyPayload> payload = bundle::openComment(a.scrambler(), comment);
    ASSERT_TRUE(payload.ok());
    goodArchive->setPassword(payload->archivePassword);
    // The raw cases reuse the real note list and parent note file, read with the archive password
    // recovered from the comment.
    const QByteArray index = goodArchive->read(bundle::indexEntry()).value();
    const QByteArray parentFile = goodArchive->read(bundle::noteEntry(source->parent)).value();
    const QString pw = payload->archivePassword;
    // at(1) is the first note line; the raw cases below also put a newline before their own lines.
    const QString line = QString::fromUtf8(index).split(QLatin1Char('\n')).at(1);

    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* expected;
    };
    // Each case writes its bundle to a path of its own and names the words the error must contain.
    const QList<Case> cases = {
        {"entry climbing out",
         [&](const QString& p) {
             WriteRawBundle(p, comment, pw,
                            {{bundle::indexEntry(), index}, {QStringLiteral("../../evil.SKK"), "x"}});
         },
         "leads out of the data folder"},
        {"absolute entry",
         [&](const QString& p) {
             WriteRawBundle(p, comment, pw,
                            {{bundle::indexEntry(), index}, {QStringLiteral("/tmp/evil.SKK"), "x"}});
         },
         "leads out of the data folder"},
        {"forged comment",
         [&](const QString& p) {
             WriteRawBundle(p, QStringLiteral("1.2.3."), pw, {{bundle::indexEntry(), index}});
         },
         "comment is damaged"},
        {"newer format version",
         [&](const QString& p) {
             // The comment is rebuilt through the same scrambler calls with a different header.
             const QString sealed = a.scrambler().scramble(ScrambleDirection::Encode, 24, pw).value();
             const QString header = QStringLiteral("xAabcd123002") + QStringLiteral("07") + sealed;
             WriteRawBundle(p, a.scrambler().scramble(ScrambleDirection::Encode, 30, header).value(), pw,
                            {{bundle::indexEntry(), index}});
         },
         "header check fails"},
        {"comment of another password",
         [&](const QString& p) {
             // The comment is the real one, but the entries are encrypted with another password.
             WriteRawBundle(p, comment, QStringLiteral("not the sealed one"),
                            {{bundle::indexEntry(), index}});
         },
         "wrong password or damaged"},
        {"truncated",
         [&](const QString& p) { test::writeBytes(p, goodBytes.left(goodBytes.size() * 2 / 3)); },
         "could not be opened"},
        {"not an archive", [&](const QString& p) { test::writeBytes(p, "plain text, not a bundle"); },
         "could not be opened"},
        {"huge line",
         [&](const QString& p) {
             // A line of more than 200,000 characters must be refused for its length.
             WriteRawBundle(p, comment, pw,
                            {{bundle::indexEntry(), "\n" + line.toUtf8() + QByteArray(200000, 'x') + "\n"}});
         },
         "characters long"},
        {"line with a path for an id",
         [&](const QString& p) {
             // The 18 characters starting at column 1 become a path of the same length.
             const QString bad = replaceColumns(line, 1, 18, QStringLiteral("../../../../etc/pw"));
             WriteRawBundle(p, comment, pw, {{bundle::indexEntry(), "\n" + bad.toUtf8() + "\n"}});
         },
         "not a note line"},
        {"damaged note file",
         [&](const QString& p) {
             QByteArray broken = parentFile;
             broken.truncate(broken.size() / 2);
             WriteRawBundle(p, comment, pw,
                            {{bundle::indexEntry(), index}, {bundle::noteEntry(source->parent), broken}});
         },
         "Nothing was imported"},
        {"note file without its password",
         [&](const QString& p) {
             // The note passwords entry pairs the parent with a wrong password, so its note file
             // cannot be opened.
             WriteRawBundle(p, comment, pw,
                            {{bundle::indexEntry(), index},
                             {bundle::keysEntry(), (source->parent + QStringLiteral("\twrong")).toUtf8()},
                             {bundle::noteEntry(source->parent), parentFile}});
         },
         "Nothing was imported"},
    };
    Library b;
    const QString target = b.add(QStringLiteral("Target"));
    const QStringList before = b.notes.indexLines();
    const QStringList filesBefore = QDir(b.dataDir()).entryList(QDir::Files);
    // All cases import into the same library. After each one, the index lines and data files must
    // be as before, nothing may appear outside the data folder, and the lifecycle must have left
    // import mode.
    for (const Case& c : cases) {
        const QString path = out.filePath(QString::fromLatin1(c.name) + QStringLiteral(".bbg"));
        c.make(path);
        const Result<BundleImportReport> imported = b.importFile(path, target);
        ASSERT_FALSE(imported.ok()) << c.name;
        EXPECT_TRUE(imported.error().text().contains(QString::fromLatin1(c.expected)))
            << c.name << ": " << imported.error().text().toStdString();
        EXPECT_EQ(b.notes.indexLines(), before) << c.name;
        EXPECT_EQ(QDir(b.dataDir()).entryList(QDir::Files), filesBefore) << c.name;
        EXPECT_FALSE(QFile::exists(b.folder.paths().dataDir() + QStringLiteral("../../evil.SKK")));
        EXPECT_FALSE(b.life.importMode());
    }
}

const QString kIntruderPassword = QStringLiteral("intruder 42");

// A note file of `noteId` made by someone who never had the bundle's password, with its password scrambled as
// any library opens it. `entries` are added to the id entry.
QByteArray ForeignNoteFile(const Scrambler& scrambler, const QString& noteId,
                           QList<test::ForgedEntry> entries) {
    // The note's password is sealed with a fresh KeyRing over the given scrambler, and the sealed
    // form is stored behind bundle::newHeader() as the archive comment.
    const QString sealed = KeyRing(scrambler).sealPassword(kIntruderPassword).value();
    // The id entry holds the note id, is encrypted with kIntruderPassword and is appended after
    // the caller's entries.
    entries.append(test::forgedEntry(noteId + QStringLiteral("$set.txt"), noteId.toUtf8(),
                                     kIntruderPassword.toUtf8(), false));
    return test::forgeArchive(entries, (bundle::newHeader() + sealed).toUtf8());
}

// A minimal body entry; inTheClear passes an empty password to forgedEntry instead of
// kIntruderPassword.
test::ForgedEntry ForeignBody(const QString& noteId, bool inTheClear) {
    return test::forgedEntry(noteId + QStringLiteral("A1.rtt"),
                             QByteArrayLiteral("{\"format\":\"ZelkorNoteBody\"}"),
                             inTheClear ? QByteArray() : kIntruderPassword.toUtf8(), true);
}

// A library to import into, which must look the same after every refused import.
struct ImportTarget {
    // Members initialize in order, so the target is added before lines and files are captured, and
    // both snapshots include it.
    Library library;
    QString target = library.add(QStringLiteral("Target"));
    QStringList lines = library.notes.indexLines();
    QStringList files = QDir(library.dataDir()).entryList(QDir::Files);

    // Requires a refusal whose message contains words, with the index lines and file list
    // unchanged. what labels each failure.
    void expectRefused(const QString& bundlePath, const QString& words, const QString& what,
                       const QString& password = {}) {
        const Result<BundleImportReport> imported = library.importFile(bundlePath, target, password);
        ASSERT_FALSE(imported.ok()) << what.toStdString();
        EXPECT_TRUE(imported.error().text().contains(words))
            << what.toStdString() << ": " << imported.error().text().toStdString();
        EXPECT_EQ(library.notes.indexLines(), lines) << what.toStdString();
        EXPECT_EQ(QDir(library.dataDir()).entryList(QDir::Files), files) << what.toStdString();
    }
};

// One changed byte in any part of the encryption of the note list, the note passwords or a note file refuses
// the whole bundle, naming the entry.
TEST_F(BundleTest, AChangedByteInAnyEntryRefusesTheWholeBundle) {
    auto source = makeSource();
    Library& a = source->library;
    ASSERT_TRUE(
        writeBundle(bundlePath, a.exportLines(source->parent), {}, a.dataDir(), a.keys, a.scrambler()).ok());
    const QByteArray good = test::readBytes(bundlePath);
    ImportTarget b;
    for (const QString& entry :
         {bundle::indexEntry(), bundle::keysEntry(), bundle::noteEntry(source->parent)}) {
        // Locates the stored bytes of one entry in the good file; each chosen byte is then changed
        // alone by toggling its lowest bit.
        const test::StoredSpan span = test::storedSpanOf(good, entry);
        ASSERT_GT(span.offset, 0) << entry.toStdString();
        for (const test::EnvelopeByte& changedByte : test::envelopeBytes(span, 8)) {
            QByteArray bytes = good;
            bytes[changedByte.offset] = static_cast<char>(bytes[changedByte.offset] ^ 0x01);
            // Every variant is written over the same file, and the error must name the entry in
            // double quotes.
            const QString changed = out.filePath(QStringLiteral("changed.bbg"));
            ASSERT_TRUE(test::writeBytes(changed, bytes));
            b.expectRefused(changed, QStringLiteral("\"%1\"").arg(entry),
                            entry + QStringLiteral(", ") + QString::fromLatin1(changedByte.part));
        }
    }
    // The untouched bundle still imports into the same library, so each refusal came from the
    // changed byte alone.
    const Result<BundleImportReport> unchanged = b.library.importFile(bundlePath, b.target);
    ASSERT_TRUE(unchanged.ok()) << unchanged.error().text().toStdString();
}

// Without the password of a guarded bundle, an entry can still be replaced by one in the clear: a note file,
// the note passwords or the note list. And in a bundle anyone can make, a note file may hold its body in the
// clear. Each is refused and nothing is imported; the same foreign note file with its body encrypted comes
// in.
TEST_F(BundleTest, EntriesInTheClearAreRefused) {
    auto source = makeSource();
    Library& a = source->library;
    const QStringList lines = a.exportLines(source->parent);
    // The guarded bundle uses the password sesame. The open one supplies the comment and archive
    // password for the raw cases.
    const QString guarded = out.filePath(QStringLiteral("guarded.bbg"));
    ASSERT_TRUE(
        writeBundle(guarded, lines, QStringLiteral("sesame"), a.dataDir(), a.keys, a.scrambler()).ok());
    const QString open = out.filePath(QStringLiteral("open.bbg"));
    ASSERT_TRUE(writeBundle(open, lines, {}, a.dataDir(), a.keys, a.scrambler()).ok());
    Result<ZipArchive> openArchive = ZipArchive::open(open, ZipArchive::Mode::Read);
    ASSERT_TRUE(openArchive.ok());
    const QString comment = openArchive->comment();
    const QString openPassword = bundle::openComment(a.scrambler(), comment)->archivePassword;
    openArchive->setPassword(openPassword);
    const QByteArray index = openArchive->read(bundle::indexEntry()).value();
    const QString parent = source->parent;
    // Note passwords pairing the parent with kIntruderPassword, as one tab-separated line.
    const QByteArray foreignKeys =
        (parent + QLatin1Char('\t') + kIntruderPassword + QLatin1Char('\n')).toUtf8();

    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* refusal;
        QString password;
    };
    const QList<Case> cases = {
        {"note file in the clear",
         [&](const QString& p) {
             // Starts from a copy of the guarded bundle and swaps one entry for an unencrypted
             // one; the right password is still typed on import.
             QFile::copy(guarded, p);
             ASSERT_TRUE(
                 test::putInTheClear(p, bundle::noteEntry(parent),
                                     ForeignNoteFile(a.scrambler(), parent, {ForeignBody(parent, false)})));
         },
         "is not encrypted", QStringLiteral("sesame")},
        {"note passwords in the clear",
         [&](const QString& p) {
             QFile::copy(guarded, p);
             ASSERT_TRUE(test::putInTheClear(p, bundle::keysEntry(), foreignKeys));
         },
         "is not encrypted", QStringLiteral("sesame")},
        {"note list in the clear",
         [&](const QString& p) {
             QFile::copy(guarded, p);
             // A note list in the clear gives the wrong-password message rather than the
             // not-encrypted one.
             ASSERT_TRUE(test::putInTheClear(p, bundle::indexEntry(), index));
         },
         "password is wrong, or the bundle is damaged", QStringLiteral("sesame")},
        {"body in the clear inside a note file",
         [&](const QString& p) {
             // The only case built from the open bundle: every entry is encrypted, but the body
             // inside the foreign note file is not.
             WriteRawBundle(p, comment, openPassword,
                            {{bundle::indexEntry(), index},
                             {bundle::keysEntry(), foreignKeys},
                             {bundle::noteEntry(parent),
                              ForeignNoteFile(a.scrambler(), parent, {ForeignBody(parent, true)})}});
         },
         "is not encrypted", QString()},
    };
    ImportTarget b;
    for (const Case& c : cases) {
        const QString path = out.filePath(QString::fromLatin1(c.name) + QStringLiteral(".bbg"));
        c.make(path);
        b.expectRefused(path, QString::fromLatin1(c.refusal), QString::fromLatin1(c.name), c.password);
    }
    // The same foreign note file with its body encrypted must import, which shows the refusals
    // above turn on the parts left in the clear.
    const QString control = out.filePath(QStringLiteral("control.bbg"));
    WriteRawBundle(
        control, comment, openPassword,
        {{bundle::indexEntry(), index},
         {bundle::keysEntry(), foreignKeys},
         {bundle::noteEntry(parent), ForeignNoteFile(a.scrambler(), parent, {ForeignBody(parent, false)})}});
    const Result<BundleImportReport> imported = b.library.importFile(control, b.target);
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
}

// A bundle of a few MiB whose note file inflates to a GiB of body or 4 GiB of pictures: refused once the body
// or the first picture reaches its limit, whatever sizes the entries record.
TEST_F(BundleTest, ADecompressionBombNoteIsRefused) {
    auto source = makeSource();
    Library& a = source->library;
    ASSERT_TRUE(
        writeBundle(bundlePath, a.exportLines(source->parent), {}, a.dataDir(), a.keys, a.scrambler()).ok());
    Result<ZipArchive> archive = ZipArchive::open(bundlePath, ZipArchive::Mode::Read);
    ASSERT_TRUE(archive.ok());
    const QString comment = archive->comment();
    const QString password = bundle::openComment(a.scrambler(), comment)->archivePassword;
    archive->setPassword(password);
    const QByteArray index = archive->read(bundle::indexEntry()).value();
    const QString parent = source->parent;
    const QByteArray keys = (parent + QLatin1Char('\t') + kIntruderPassword + QLatin1Char('\n')).toUtf8();

    // Each bomb entry stores these deflated bytes under kIntruderPassword.
    const QByteArray gibibyte = test::deflatedZeros(1024);
    const auto bomb = [&](const QString& name) {
        test::ForgedEntry entry;
        entry.name = name.toUtf8();
        entry.stored = gibibyte;
        entry.deflate = true;
        entry.size = 4000; // a lie: the size is never trusted
        entry.password = kIntruderPassword.toUtf8();
        return entry;
    };
    QList<test::ForgedEntry> pictures;
    for (int i = 0; i < 4; ++i) {
        // Picture names are the index padded with zeros to 32 digits; for i = 3 that is thirty-one
        // zeros, then 3, then .png.
        pictures.append(
            bomb(NoteFile::pictureEntry(parent, QStringLiteral("%1.png").arg(i, 32, 10, QLatin1Char('0')))));
    }
    const struct {
        const char* name;
        QList<test::ForgedEntry> entries;
    } cases[] = {
        {"body", QList<test::ForgedEntry>{bomb(NoteFile::bodyEntry(parent))} + pictures},
        {"pictures", QList<test::ForgedEntry>{ForeignBody(parent, false)} + pictures},
    };
    ImportTarget b;
    for (const auto& c : cases) {
        const QByteArray noteFile = ForeignNoteFile(a.scrambler(), parent, c.entries);
        // The forged note file must stay under 8 MiB, so the refusal comes from what it inflates
        // to.
        ASSERT_LT(noteFile.size(), 8 * 1024 * 1024);
        const QString path = out.filePath(QStringLiteral("bomb.bbg"));
        WriteRawBundle(path, comment, password,
                       {{bundle::indexEntry(), index},
                        {bundle::keysEntry(), keys},
                        {bundle::noteEntry(parent), noteFile}});
        // Both cases reuse bomb.bbg. The body case has a bomb body, and the pictures case has an
        // ordinary body followed by bomb pictures.
        b.expectRefused(path, QStringLiteral("too large to read"), QString::fromLatin1(c.name));
    }
}

} // namespace
