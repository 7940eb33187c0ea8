/*
 * Checks NoteFile, which keeps a note as an encrypted zip archive of a body entry, reserved
 * entries and picture entries, with a header and a password sealed by the folder's key ring in the
 * archive comment. Tests open the written archive with unzip, zipinfo and ziptool to show outside
 * readers accept it. Later writes must replace the body, follow the given picture map and keep the
 * comment. A file that fails its header, password or archive checks is neither read nor
 * overwritten. Forged archives cover flipped bytes, entries in the clear and decompression bombs,
 * each refused or reported per entry.
 */
#include "editor/NoteFile.h"

#include "EditorFixture.h"
#include "editor/NoteBody.h"
#include "editor/PictureKeys.h"
#include "store/NoteFileLimits.h"
#include "store/ZipArchive.h"
#include "tests/support/ZipForge.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace zk {
namespace {

// The first-save test expects this body entry to be deflated, while pictures and reserved entries
// are stored.
const QByteArray kBody =
    QByteArrayLiteral("{\"body\":\"first\",\"text\":\"a paragraph long enough to be compressed\"}\n");

// Every entry name in a note file is the note id followed by a suffix.
QString entry(const QString& suffix) {
    return test::kNoteId + suffix;
}

// The comment as an outside reader prints it.
QString commentOf(const QString& path) {
    // unzip -z prints a line naming the archive before the comment, so the comment is the second
    // line; with fewer lines the result is empty.
    const QStringList lines =
        QString::fromUtf8(test::run(QStringLiteral("unzip"), {QStringLiteral("-z"), path}))
            .split(QLatin1Char('\n'));
    return lines.size() > 1 ? lines.at(1).trimmed() : QString();
}

// Verbose zipinfo output for one entry, matched below for attribute bytes, the encryption flag and
// the AES extra field.
QString zipinfo(const QString& path, const QString& name) {
    return QString::fromUtf8(test::run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), path, name}));
}

// Gives a default ZipEntryInfo when the archive does not open; it calls value() on the entry, so
// the entry must exist.
ZipEntryInfo infoOf(const QString& path, const QString& name) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    return archive ? archive->info(name).value() : ZipEntryInfo{};
}

// A fatal assertion here returns only from this helper; the calling test goes on.
void setComment(const QString& path, const QString& comment) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->setComment(comment));
    ASSERT_TRUE(archive->commit());
}

// From the cases: the second character must be an upper-case A and the version digits must be 001
// or 000; 002, letters, a comment that ends before the version, and an empty comment all fail.
// Trailing text after the header, as in the first case, is not looked at.
TEST(NoteFile, HeaderCheckLooksAtTheMarkerAndTheVersion) {
    const struct {
        const char* comment;
        bool passes;
    } cases[] = {
        {"1Aabcd123001xx-5.", true}, {"1Aabcd123000xx", true},
        {"1aabcd123001xx", false},   {"1Babcd123001xx", false},
        {"1Aabcd123002xx", false},   {"1Aabcd123abcxx", false},
        {"1Aabcd123", false},        {"", false},
    };
    for (const auto& c : cases) {
        // The comment is streamed into the failure message so a failing case names itself.
        EXPECT_EQ(NoteFile::headerCheck(QString::fromLatin1(c.comment)), c.passes) << c.comment;
    }
}

TEST(NoteFile, FirstSaveCreatesAnArchiveThatOutsideReadersOpen) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    test::writeBytes(path, {}); // reserved when the id was made
    const NoteFile file(path, test::kNoteId, folder.keys());
    // An empty reserved file has no body, yet reading it succeeds and reports no body rather than
    // an error.
    EXPECT_FALSE(file.hasBody());
    Result<NoteFileContent> empty = file.read();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasBody);

    const StoredPicture picture = storablePicture(test::pictureBytes("jpg"));
    ASSERT_TRUE(file.write(kBody, {{picture.key, picture.bytes}}));
    EXPECT_TRUE(file.hasBody());

    const QString comment = commentOf(path);
    // The header is 14 characters: one, the marker A, four, three digits, the version 001, then
    // two digits; the sealed password follows it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]A[0-9A-Za-z]{4}[0-9]{3}001[0-9]{2}.+$"))
                    .match(comment)
                    .hasMatch())
        << comment.toStdString();
    // Everything after the 14-character header is the sealed password, which the folder's key ring
    // opens.
    Result<QString> password = folder.keys().openPassword(comment.mid(14));
    ASSERT_TRUE(password);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-Za-z]{12}[0-9]{1,7}$")).match(password.value()).hasMatch());

    const QString pictureEntry = NoteFile::pictureEntry(test::kNoteId, picture.key);
    const QStringList names =
        QString::fromUtf8(test::run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // zipinfo -1 lists names in archive order: body, two reserved entries, the entry holding the
    // id, then the picture.
    EXPECT_EQ(names, (QStringList{entry(QStringLiteral("A1.rtt")), entry(QStringLiteral("$2.txt")),
                                  entry(QStringLiteral("$FJ.txt")), entry(QStringLiteral("$set.txt")),
                                  pictureEntry}));
    // The body, the $2.txt entry and pictures carry the archive attribute, and $FJ.txt and
    // $set.txt carry the hidden attribute; every entry must be encrypted.
    const struct {
        QString name;
        const char* attributes;
    } expected[] = {
        {entry(QStringLiteral("A1.rtt")), "\\(20 hex\\):\\s+arc"},
        {entry(QStringLiteral("$2.txt")), "\\(20 hex\\):\\s+arc"},
        {entry(QStringLiteral("$FJ.txt")), "\\(02 hex\\):\\s+hid"},
        {entry(QStringLiteral("$set.txt")), "\\(02 hex\\):\\s+hid"},
        {pictureEntry, "\\(20 hex\\):\\s+arc"},
    };
    for (const auto& e : expected) {
        const QString info = zipinfo(path, e.name);
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromLatin1(e.attributes))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String("encrypted"))) << info.toStdString();
        // Each entry's modification time lies within a minute of now, so a first save stamps every
        // entry it writes.
        EXPECT_LE(qAbs(infoOf(path, e.name).modified.secsTo(QDateTime::currentDateTime())), 60);
    }
    // The AES extra field names the real method: AE-2, AES-128, then 0 (stored) for pictures and for the
    // reserved entries of a few bytes, 8 for the body.
    EXPECT_TRUE(zipinfo(path, pictureEntry).contains(QLatin1String("02 00 41 45 01 00 00.")));
    EXPECT_TRUE(
        zipinfo(path, entry(QStringLiteral("$set.txt"))).contains(QLatin1String("02 00 41 45 01 00 00.")));
    EXPECT_TRUE(
        zipinfo(path, entry(QStringLiteral("A1.rtt"))).contains(QLatin1String("02 00 41 45 01 08 00.")));

    // libzip's own tool, with the password read from the comment, gives every entry back.
    const auto cat = [&](int index) {
        int code = -1;
        const QByteArray out = test::run(QStringLiteral("ziptool"),
                                         {path, QStringLiteral("set_password"), password.value(),
                                          QStringLiteral("cat"), QString::number(index)},
                                         &code);
        EXPECT_EQ(code, 0);
        return out;
    };
    EXPECT_EQ(cat(0), kBody);
    EXPECT_EQ(cat(1), QByteArray());
    EXPECT_EQ(cat(3), test::kNoteId.toUtf8());
    EXPECT_EQ(cat(4), picture.bytes);
}

TEST(NoteFile, LaterSavesReplaceTheBodyAndFollowThePictures) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    const StoredPicture red = storablePicture(test::pictureBytes("png"));
    const StoredPicture blue = storablePicture(test::pictureBytes("png", QColor(0, 0, 255)));
    const StoredPicture green = storablePicture(test::pictureBytes("jpg", QColor(0, 255, 0)));
    // The first save holds two pictures, so the second save can keep one, drop one and add one.
    ASSERT_TRUE(file.write(kBody, {{red.key, red.bytes}, {blue.key, blue.bytes}}));
    const QString comment = commentOf(path);
    // The creation time of $set.txt is taken now, to show the later save does not rewrite that
    // entry.
    const ZipEntryInfo created = infoOf(path, entry(QStringLiteral("$set.txt")));

    // DOS times count in two-second steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const QByteArray second = QByteArrayLiteral("{\"body\":\"second\"}\n");
    // The red picture is still shown but its bytes are not at hand; the blue one is gone; a green one is new.
    const Status saved = file.write(second, {{red.key, QByteArray()}, {green.key, green.bytes}});
    ASSERT_TRUE(saved) << saved.error().text().toStdString();

    // The comment, and so the sealed password, stays the same across saves.
    EXPECT_EQ(commentOf(path), comment);
    Result<NoteFileContent> content = file.read();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->problems.isEmpty());
    EXPECT_EQ(content->body, second);
    EXPECT_EQ(content->pictures, (PictureMap{{red.key, red.bytes}, {green.key, green.bytes}}));
    EXPECT_EQ(infoOf(path, entry(QStringLiteral("$set.txt"))).modified, created.modified);
    // The body entry was rewritten, so its DOS time is at least one two-second step later than
    // $set.txt's, which was not.
    EXPECT_GT(infoOf(path, entry(QStringLiteral("A1.rtt"))).modified, created.modified);
    EXPECT_EQ(infoOf(path, entry(QStringLiteral("A1.rtt"))).attributes, kAttrArchive);
    EXPECT_TRUE(infoOf(path, entry(QStringLiteral("A1.rtt"))).encrypted);
}

TEST(NoteFile, AFileThatFailsItsChecksIsNeitherReadNorWritten) {
    test::NoteFolder folder;
    const struct {
        const char* what;
        std::function<void(const QString&)> spoil;
        const char* mentions;
    } cases[] = {
        {"lower-case marker", [](const QString& p) { setComment(p, QStringLiteral("1aabcd123001xx1.2.")); },
         "header"},
        {"version 002", [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123002xx1.2.")); },
         "header"},
        {"letters for the version",
         [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123abcxx1.2.")); }, "header"},
        {"no password", [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123001xx")); },
         "password"},
        {"another password",
         [](const QString& p) { setComment(p, QStringLiteral("1Aabcd123001xx12.-7.33.")); }, "password"},
        {"not an archive",
         [](const QString& p) { test::writeBytes(p, QByteArrayLiteral("PK\x03\x04 broken")); },
         "could not be opened"},
    };
    // Each case builds a good note file, spoils it one way, then checks that read and write both
    // fail and leave the bytes as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.noteFile(test::kNoteId);
        // The file is removed first so each case's write creates a new archive rather than
        // updating the last case's spoiled one.
        QFile::remove(path);
        const NoteFile file(path, test::kNoteId, folder.keys());
        ASSERT_TRUE(file.write(kBody, {}));
        c.spoil(path);
        const QByteArray before = test::readBytes(path);

        Result<NoteFileContent> content = file.read();
        ASSERT_FALSE(content);
        EXPECT_EQ(content.error().path, path);
        EXPECT_TRUE(content.error().message.contains(QLatin1String(c.mentions)))
            << content.error().message.toStdString();
        // A write over a file that failed its checks is refused, so a damaged or foreign note is
        // never replaced by a new save.
        const Status written = file.write(QByteArrayLiteral("new"), {});
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().path, path);
        EXPECT_EQ(test::readBytes(path), before);
    }
}

// A NoteFile holding another folder's key ring cannot open the sealed password, so it may neither
// read nor overwrite the note.
TEST(NoteFile, AWordListThatDoesNotFitLeavesTheFileAlone) {
    test::NoteFolder folder;
    test::NoteFolder other(QStringLiteral("other"));
    const QString path = folder.noteFile(test::kNoteId);
    ASSERT_TRUE(NoteFile(path, test::kNoteId, folder.keys()).write(kBody, {}));
    const QByteArray before = test::readBytes(path);
    const NoteFile foreign(path, test::kNoteId, other.keys());
    EXPECT_FALSE(foreign.read());
    EXPECT_FALSE(foreign.write(QByteArrayLiteral("new"), {}));
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(NoteFile, PictureNamesOfOtherFormsAreRefused) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    // A picture key with parent-directory parts is refused before anything is written, so no
    // archive is created at all.
    EXPECT_FALSE(file.write(kBody, {{QStringLiteral("../../escape.png"), QByteArrayLiteral("x")}}));
    EXPECT_FALSE(QFileInfo::exists(path));
}

const QString kForgedPassword = QStringLiteral("forged 1234");

// Writes a note file at `path` whose password is sealed for `folder`'s key ring, as someone holding the
// note's password could make it, with `entries` and the id entry.
void writeForgedNote(const test::NoteFolder& folder, const QString& path, QList<test::ForgedEntry> entries) {
    // The forged password is sealed with this folder's key ring, so NoteFile opens it as it would
    // a real one.
    const QString sealed = folder.keys().sealPassword(kForgedPassword).value();
    // The $set.txt entry holding the note id is stored, not deflated, like the one a real save
    // writes.
    entries.append(test::forgedEntry(entry(QStringLiteral("$set.txt")), test::kNoteId.toUtf8(),
                                     kForgedPassword.toUtf8(), false));
    // The 14-character literal passes headerCheck, with the version 001 at positions 9 to 11, and
    // the sealed password follows it.
    ASSERT_TRUE(test::writeBytes(
        path, test::forgeArchive(entries, QStringLiteral("1Aabcd12300107%1").arg(sealed).toUtf8())));
}

// `mebibytes` MiB of zero bytes deflated, sealed with the forged password; a bomb records a size of a few
// bytes.
test::ForgedEntry zerosEntry(const QString& name, qint64 mebibytes, bool bomb = true) {
    test::ForgedEntry forged;
    forged.name = name.toUtf8();
    forged.stored = test::deflatedZeros(mebibytes);
    forged.deflate = true;
    // A bomb records 100 bytes; otherwise the true size is recorded, e.g. 300 MiB gives 300 × 1024
    // × 1024 = 314572800.
    forged.size = bomb ? 100 : static_cast<quint64>(mebibytes) * 1024 * 1024;
    forged.password = kForgedPassword.toUtf8();
    return forged;
}

// The key is the number padded with zeros to 32 digits plus .png, e.g. 1 gives 31 zeros, a 1 and
// .png.
QString forgedPictureEntry(int number) {
    return NoteFile::pictureEntry(test::kNoteId,
                                  QStringLiteral("%1.png").arg(number, 32, 10, QLatin1Char('0')));
}

// What the editor shows of a note file it cannot read whole; it must never throw.
LoadedBody loadInto(const NoteFile& file) {
    QTextDocument document;
    return loadNoteBody(file, document);
}

// One changed byte in any part of the body's or a picture's encryption: the body is never shown, a picture
// is left out with a problem naming it, and the check names the entry.
TEST(NoteFile, AChangedByteInTheBodyOrAPictureIsNeverUsed) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    const StoredPicture picture = storablePicture(test::pictureBytes("jpg"));
    ASSERT_TRUE(file.write(kBody, {{picture.key, picture.bytes}}));
    const QByteArray good = test::readBytes(path);
    const QString body = NoteFile::bodyEntry(test::kNoteId);
    for (const QString& name : {body, NoteFile::pictureEntry(test::kNoteId, picture.key)}) {
        // The byte range of the entry's stored data in the file; an offset above zero shows the
        // entry was found.
        const test::StoredSpan span = test::storedSpanOf(good, name);
        ASSERT_GT(span.offset, 0);
        // Each labelled byte lies in one part of the entry's encryption, and only its lowest bit
        // is flipped.
        for (const test::EnvelopeByte& changedByte : test::envelopeBytes(span, 8)) {
            SCOPED_TRACE(name.toStdString() + ", " + changedByte.part);
            QByteArray bytes = good;
            bytes[changedByte.offset] = static_cast<char>(bytes[changedByte.offset] ^ 0x01);
            ASSERT_TRUE(test::writeBytes(path, bytes));
            const Status verified = file.verify();
            ASSERT_FALSE(verified);
            EXPECT_EQ(verified.error().path, path);
            EXPECT_TRUE(verified.error().message.contains(name));
            const Result<NoteFileContent> content = file.read();
            // A damaged body fails the whole read, while a damaged picture is dropped with exactly
            // one problem and the body still reads.
            if (name == body) {
                ASSERT_FALSE(content);
                EXPECT_TRUE(content.error().message.contains(name));
                const LoadedBody loaded = loadInto(file);
                EXPECT_FALSE(loaded.loaded);
                EXPECT_FALSE(loaded.problems.isEmpty());
            } else {
                ASSERT_TRUE(content);
                EXPECT_EQ(content->body, kBody);
                EXPECT_TRUE(content->pictures.isEmpty());
                ASSERT_EQ(content->problems.size(), 1);
                EXPECT_TRUE(content->problems.first().message.contains(name));
            }
        }
    }
    // With the original bytes back, verify passes again, so each failure above came from the one
    // flipped bit.
    ASSERT_TRUE(test::writeBytes(path, good));
    EXPECT_TRUE(file.verify());
}

// An entry put in the clear, even one the editor never reads, is refused; the check names it.
TEST(NoteFile, EntriesInTheClearAreNeverUsed) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    const StoredPicture picture = storablePicture(test::pictureBytes("png"));
    const QString pictureEntry = NoteFile::pictureEntry(test::kNoteId, picture.key);
    const struct {
        QString name;
        QByteArray data;
        bool bodyRead;
    } cases[] = {
        {NoteFile::bodyEntry(test::kNoteId), QByteArrayLiteral("{\"format\":\"ZelkorNoteBody\"}"), false},
        {pictureEntry, test::pictureBytes("png", QColor(0, 0, 0)), true},
        {entry(QStringLiteral("$2.txt")), QByteArrayLiteral("anything"), true},
    };
    // Each case rewrites one entry unencrypted in an otherwise good file; verify always names it,
    // but what read does depends on the entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFile::remove(path);
        ASSERT_TRUE(file.write(kBody, {{picture.key, picture.bytes}}));
        ASSERT_TRUE(test::putInTheClear(path, c.name, c.data));
        const Status verified = file.verify();
        ASSERT_FALSE(verified);
        EXPECT_TRUE(verified.error().message.contains(QStringLiteral("\"%1\" is not encrypted").arg(c.name)))
            << verified.error().message.toStdString();
        const Result<NoteFileContent> content = file.read();
        // Only a body in the clear fails the read; a clear picture is dropped, and a clear $2.txt,
        // never read, leaves the read intact.
        ASSERT_EQ(content.ok(), c.bodyRead);
        if (content) {
            EXPECT_EQ(content->body, kBody);
            // The picture is at hand unless it was the entry put in the clear.
            EXPECT_EQ(content->pictures.contains(picture.key), c.name != pictureEntry);
        }
    }
}

// A note file of a few MiB that inflates to a GiB of body, a GiB of picture, or to pictures each within
// their own limit but beyond the note's together: reading stops at the limit, whatever sizes are recorded,
// and the editor shows what it can with a problem instead of running out of memory.
TEST(NoteFile, DecompressionBombsStopAtTheLimits) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    const test::ForgedEntry body =
        test::forgedEntry(NoteFile::bodyEntry(test::kNoteId), kBody, kForgedPassword.toUtf8(), true);

    // One GiB of zeros as the body with a recorded size of 100 bytes: the read stops at the 64 MiB
    // body limit and fails.
    writeForgedNote(folder, path, {zerosEntry(NoteFile::bodyEntry(test::kNoteId), 1024)});
    Result<NoteFileContent> content = file.read();
    ASSERT_FALSE(content);
    EXPECT_TRUE(content.error().message.contains(
        QStringLiteral("too large to read: it inflates to more than 64 MiB")))
        << content.error().message.toStdString();
    EXPECT_FALSE(loadInto(file).problems.isEmpty());
    EXPECT_FALSE(file.verify());

    // A one GiB picture: the body still reads, and the picture is dropped at the 320 MiB limit
    // with one problem.
    writeForgedNote(folder, path, {body, zerosEntry(forgedPictureEntry(1), 1024)});
    content = file.read();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->body, kBody);
    EXPECT_TRUE(content->pictures.isEmpty());
    ASSERT_EQ(content->problems.size(), 1);
    EXPECT_TRUE(content->problems.first().message.contains(QStringLiteral("more than 320 MiB")));
    EXPECT_FALSE(file.verify());

    // Two 300 MiB pictures with true sizes: each is under 320 MiB, but together they make 600 MiB,
    // above 512 MiB, so one is kept and one dropped.
    const qint64 each = 300;
    writeForgedNote(folder, path,
                    {body, zerosEntry(forgedPictureEntry(1), each, false),
                     zerosEntry(forgedPictureEntry(2), each, false)});
    content = file.read();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->pictures.size(), 1);
    ASSERT_EQ(content->problems.size(), 1);
    EXPECT_TRUE(
        content->problems.first().message.contains(QStringLiteral("together may inflate to at most 512 MiB")))
        << content->problems.first().message.toStdString();
    const Status verified = file.verify();
    ASSERT_FALSE(verified);
    EXPECT_TRUE(verified.error().message.contains(QStringLiteral("together")));
}

// A save never writes what a read would refuse, so a note that was saved always opens again.
TEST(NoteFile, ABodyBeyondItsLimitIsNotSaved) {
    test::NoteFolder folder;
    const QString path = folder.noteFile(test::kNoteId);
    const NoteFile file(path, test::kNoteId, folder.keys());
    // Exactly the largest body allowed; one more byte makes it too large.
    QByteArray largest(notefile::kMaxBodyBytes, 'x');
    // An oversized first save is refused before the archive is created.
    const Status tooLarge = file.write(largest + 'x', {});
    ASSERT_FALSE(tooLarge);
    EXPECT_TRUE(tooLarge.error().message.contains(QStringLiteral("64 MiB")));
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(file.write(largest, {}));
    EXPECT_EQ(file.readBody().value().size(), notefile::kMaxBodyBytes);
    const QByteArray saved = test::readBytes(path);
    // An oversized later save leaves the saved note byte for byte as it was.
    EXPECT_FALSE(file.write(largest + 'x', {}));
    EXPECT_EQ(test::readBytes(path), saved);
}

} // namespace
} // namespace zk
