#include "ZelkorRunner.h"
#include "common/AppPaths.h"
#include "editor/NoteFile.h"
#include "store/BundleFormat.h"
#include "store/LibraryArchive.h"
#include "store/ZipArchive.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZipForge.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using test::ToolRun;
using test::ZelkorHome;

namespace {

// A library made by the tool with one imported note.
struct Home {
    ZelkorHome home;
    QString noteId;

    Home() {
        home.value({QStringLiteral("init")});
        const QString text = home.dir() + QStringLiteral("/note.txt");
        EXPECT_TRUE(test::writeBytes(text, "A note of plain text\n"));
        noteId = home.value({QStringLiteral("import"), text});
    }
    LibraryArchive library() const { return LibraryArchive::forProgram(AppPaths(home.dir())); }
    QString notePath() const { return home.dataDir() + noteId + QStringLiteral(".SKK"); }
    ToolRun check() const { return home.run({QStringLiteral("check")}); }
};

void ExpectReported(const ToolRun& run, const QStringList& words) {
    EXPECT_EQ(run.code, 1) << run.out.toStdString();
    for (const QString& word : words) {
        EXPECT_TRUE(run.err.contains(word)) << word.toStdString() << " in " << run.err.toStdString();
    }
}

// The tool under an address-space limit: a note that asked for gigabytes would end it with an allocation
// failure instead of an error message.
constexpr qint64 kMemoryLimit = 1024LL * 1024 * 1024;

ToolRun RunLimited(const ZelkorHome& home, const QStringList& args) {
    return test::runProgram(QStringLiteral("prlimit"),
                            QStringList{QStringLiteral("--as=%1").arg(kMemoryLimit), ZelkorHome::program(),
                                        QStringLiteral("--home"), home.dir()} +
                                args,
                            {}, home.environment());
}

const QString kForgedPassword = QStringLiteral("forged 5678");

constexpr quint64 kMiB = 1024 * 1024;

// A GiB of zero bytes in a few KiB, recording `recorded` bytes.
test::ForgedEntry GibibyteOfZeros(const QString& name, quint64 recorded) {
    static const QByteArray zeros = test::deflatedZeros(1024);
    test::ForgedEntry entry;
    entry.name = name.toUtf8();
    entry.stored = zeros;
    entry.deflate = true;
    entry.size = recorded;
    entry.password = kForgedPassword.toUtf8();
    return entry;
}

// A note file of `noteId` of a few MiB holding four GiB of pictures, and a GiB of body unless `bodyBomb` is
// false, sealed for `keys`. The body records its true size; the pictures record 300 MiB, within a picture's
// limit, so only the inflating itself can stop them.
QByteArray BombNote(const QString& noteId, const KeyRing& keys, bool bodyBomb) {
    QList<test::ForgedEntry> entries{
        bodyBomb ? GibibyteOfZeros(NoteFile::bodyEntry(noteId), 1024 * kMiB)
                 : test::forgedEntry(NoteFile::bodyEntry(noteId),
                                     QByteArrayLiteral("{\"format\":\"ZelkorNoteBody\",\"version\":1}"),
                                     kForgedPassword.toUtf8(), true),
        test::forgedEntry(noteId + QStringLiteral("$set.txt"), noteId.toUtf8(), kForgedPassword.toUtf8(),
                          false)};
    for (int i = 0; i < 4; ++i) {
        entries.append(GibibyteOfZeros(
            NoteFile::pictureEntry(noteId, QStringLiteral("%1.png").arg(i, 32, 10, QLatin1Char('0'))),
            300 * kMiB));
    }
    const QString comment = QStringLiteral("1Aabcd12300107") + keys.sealPassword(kForgedPassword).value();
    return test::forgeArchive(entries, comment.toUtf8());
}

} // namespace

// A changed byte in any part of the library index's encryption, or the index, a note's body or a companion
// entry put in the clear: check names the file and the entry, and every command refuses the library.
TEST(CliForgery, CheckNamesTheFileAndTheEntryThatFailAuthentication) {
    const Home home;
    ASSERT_EQ(home.check().code, 0) << home.check().err.toStdString();
    const QString library = home.home.libraryPath();
    const QByteArray goodLibrary = test::readBytes(library);
    const test::StoredSpan index = test::storedSpanOf(goodLibrary, LibraryArchive::indexEntry());
    ASSERT_GT(index.offset, 0);
    for (const test::EnvelopeByte& changedByte : test::envelopeBytes(index, 16)) {
        SCOPED_TRACE(changedByte.part);
        QByteArray bytes = goodLibrary;
        bytes[changedByte.offset] = static_cast<char>(bytes[changedByte.offset] ^ 0x01);
        ASSERT_TRUE(test::writeBytes(library, bytes));
        ExpectReported(home.check(), {library, QStringLiteral("\"[st].txt\"")});
        EXPECT_EQ(home.home.run({QStringLiteral("tree")}).code, 1);
    }
    ASSERT_TRUE(test::writeBytes(library, goodLibrary));
    ASSERT_TRUE(test::putInTheClear(library, LibraryArchive::indexEntry(), "[SET]\n"));
    ExpectReported(home.check(), {library, QStringLiteral("\"[st].txt\" is not encrypted")});
    ASSERT_TRUE(test::writeBytes(library, goodLibrary));

    const QByteArray goodNote = test::readBytes(home.notePath());
    const QString body = NoteFile::bodyEntry(home.noteId);
    const test::StoredSpan span = test::storedSpanOf(goodNote, body);
    QByteArray changed = goodNote;
    changed[span.offset + span.size - 11] = static_cast<char>(changed[span.offset + span.size - 11] ^ 0x01);
    ASSERT_TRUE(test::writeBytes(home.notePath(), changed));
    ExpectReported(home.check(),
                   {home.notePath(), QStringLiteral("\"%1\" fails its authentication").arg(body)});
    for (const QString& name : {body, home.noteId + QStringLiteral("$FJ.txt")}) {
        ASSERT_TRUE(test::writeBytes(home.notePath(), goodNote));
        ASSERT_TRUE(test::putInTheClear(home.notePath(), name, "{}"));
        ExpectReported(home.check(), {home.notePath(), QStringLiteral("\"%1\" is not encrypted").arg(name)});
    }
    ASSERT_TRUE(test::writeBytes(home.notePath(), goodNote));
    EXPECT_EQ(home.check().code, 0);
}

// A bundle of a few MiB whose note file inflates to a GiB of body and four GiB of pictures is refused at
// import; the same note already in a library is refused by cat and check, and with a readable body cat shows
// it and names each picture it left out. Every run stays within a GiB of address space and ends with a
// message, never with an allocation failure.
TEST(CliForgery, ABombNoteIsRefusedAtImportAndOnReadWithinTheMemoryLimit) {
    const Home from;
    QTemporaryDir files;
    const QString bundlePath = files.filePath(QStringLiteral("bomb.bbg"));
    ASSERT_EQ(from.home.run({QStringLiteral("export"), bundlePath, from.noteId}).code, 0);
    {
        Result<ZipArchive> bundle = ZipArchive::open(bundlePath, ZipArchive::Mode::Write);
        ASSERT_TRUE(bundle.ok());
        const Result<bundle::KeyPayload> payload =
            bundle::openComment(from.library().scrambler(), bundle->comment());
        ASSERT_TRUE(payload.ok());
        bundle->setPassword(payload->archivePassword);
        bundle->setCipher(ZipCipher::Aes128);
        const QByteArray note = BombNote(from.noteId, KeyRing(from.library().scrambler()), true);
        ASSERT_LT(note.size(), 8 * 1024 * 1024);
        ASSERT_TRUE(bundle->write(bundle::noteEntry(from.noteId), note, kAttrArchive).ok());
        ASSERT_TRUE(bundle
                        ->write(bundle::keysEntry(),
                                (from.noteId + QLatin1Char('\t') + kForgedPassword).toUtf8(), kAttrHidden)
                        .ok());
        ASSERT_TRUE(bundle->commit().ok());
    }

    const Home to;
    const QString treeBefore = to.home.run({QStringLiteral("tree")}).out;
    QElapsedTimer timer;
    timer.start();
    const ToolRun imported = RunLimited(to.home, {QStringLiteral("import"), bundlePath});
    ExpectReported(imported, {QStringLiteral("too large to read"), QStringLiteral("Nothing was imported")});
    EXPECT_EQ(to.home.run({QStringLiteral("tree")}).out, treeBefore);

    const KeyRing keys = to.library().keyRing();
    ASSERT_TRUE(test::writeBytes(to.notePath(), BombNote(to.noteId, keys, true)));
    ExpectReported(RunLimited(to.home, {QStringLiteral("cat"), to.noteId}),
                   {to.notePath(), QStringLiteral("too large to read")});
    ExpectReported(RunLimited(to.home, {QStringLiteral("check")}),
                   {to.notePath(), QStringLiteral("too large to read")});

    ASSERT_TRUE(test::writeBytes(to.notePath(), BombNote(to.noteId, keys, false)));
    const ToolRun shown = RunLimited(to.home, {QStringLiteral("cat"), to.noteId});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.err.count(QStringLiteral("too large to read")), 4) << shown.err.toStdString();
    ExpectReported(RunLimited(to.home, {QStringLiteral("check")}),
                   {to.notePath(), QStringLiteral("$img/"), QStringLiteral("too large to read")});
    // Inflating stops at the limits, so the whole test takes seconds, not the minutes gigabytes would.
    EXPECT_LT(timer.elapsed(), 60000);
}
