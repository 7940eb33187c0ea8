/*
 * Tests ZipArchive, which reads and writes zip archives with optionally encrypted entries. Its
 * output is checked with unzip, zipinfo and libzip's ziptool, and its refusals with archives built
 * byte by byte by the test's forging helpers. An archive opens in Create, Write or Read mode,
 * password and cipher are set on the open object, and changes reach the file only through commit.
 * Each failure test checks that the error carries the archive's path, and most also check the
 * entry name and a phrase giving the reason.
 */
#include "store/ZipArchive.h"

#include "StoreFixture.h"
#include "tests/support/ZipForge.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace zk;

namespace {

// The single password for every test; forged entries take its UTF-8 bytes.
const QString kPassword = QStringLiteral("Pw2kU0cK7iBe2269913");

// Repetitive lines that differ only in their numbers, so deflate shrinks them well.
QByteArray sampleText(int repeat = 200) {
    QByteArray text;
    for (int i = 0; i < repeat; ++i) {
        text += "Line " + QByteArray::number(i) + " of a note that compresses well, " +
                QByteArray::number(i * 7) + "\n";
    }
    return text;
}

// Xorshift generator with a fixed seed: each call of one size returns the same bytes, so tests
// compare with a second call instead of keeping the data. The bytes barely compress.
QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each state goes into the output.
        c = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// Moves the archive out of the Result, so the caller owns it and must call commit() for anything
// to reach the disk.
ZipArchive create(const QString& path, ZipCipher cipher = ZipCipher::Aes128) {
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Create);
    EXPECT_TRUE(archive) << archive.error().text().toStdString();
    archive->setPassword(kPassword);
    archive->setCipher(cipher);
    return std::move(archive).value();
}

// An unencrypted archive holding one entry.
void writePlain(const QString& path, const QByteArray& data) {
    ZipArchive archive = create(path, ZipCipher::None);
    EXPECT_TRUE(archive.write(QStringLiteral("a.txt"), data, kAttrNone));
    EXPECT_TRUE(archive.commit());
}

// What the refusal of an entry with one changed byte in `part` of its envelope says. A changed salt gives
// other keys, which the verifier catches (or, once in 65,536 times, the authentication code).
QString refusalOf(const QString& part) {
    if (part == QLatin1String("salt")) {
        return QStringLiteral("password");
    }
    if (part == QLatin1String("password verifier")) {
        return QStringLiteral("password check fails");
    }
    // Any other part of the envelope must be caught by the authentication code.
    return QStringLiteral("fails its authentication check");
}

// zipinfo's verbose report of one entry (the Info-ZIP reader, independent of libzip), blanks collapsed.
QString zipinfoOf(const QString& archive, const QString& entry) {
    return test::run(QStringLiteral("zipinfo"), {QStringLiteral("-v"), archive, entry}).simplified();
}

TEST(ZipArchive, WritesEntriesThatAnIndependentReaderSees) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("note.SKK"));
    // An even number of seconds, which the two-second steps of a zip's DOS time field hold
    // exactly; the read-back below expects this exact time.
    const QDateTime when(QDate(2021, 6, 5), QTime(14, 30, 42));
    {
        ZipArchive archive = create(path);
        // The comment must appear in unzip's listing and come back from comment().
        ASSERT_TRUE(archive.setComment(QStringLiteral("xyzA12001345.6.7.")));
        ASSERT_TRUE(archive.write(QStringLiteral("idA1.rtt"), sampleText(), kAttrHidden, when));
        // '$' and '/' in a name are kept as written; the note text is hidden and the picture has
        // the archive attribute.
        ASSERT_TRUE(archive.write(QStringLiteral("id$img/abc.png"), noise(4000), kAttrArchive, when));
        ASSERT_TRUE(archive.commit());
    }
    int code = -1;
    const QString listing = test::run(QStringLiteral("unzip"), {QStringLiteral("-l"), path}, &code);
    EXPECT_EQ(code, 0) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("idA1.rtt")));
    EXPECT_TRUE(listing.contains(QStringLiteral("id$img/abc.png")));
    EXPECT_TRUE(listing.contains(QStringLiteral("xyzA12001345.6.7.")));
    // Either date order passes, since unzip may print the date either way.
    EXPECT_TRUE(listing.contains(QStringLiteral("2021-06-05 14:30")) ||
                listing.contains(QStringLiteral("06-05-2021 14:30")))
        << listing.toStdString();

    const QString body = zipinfoOf(path, QStringLiteral("idA1.rtt"));
    // zipinfo prints the DOS attribute byte in hex: 02 for hidden here, 20 for archive below.
    EXPECT_TRUE(body.contains(QStringLiteral("MS-DOS file attributes (02 hex): hid"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("file security status: encrypted"))) << body.toStdString();
    // The WinZip AES field: vendor "AE", strength 1 (128 bits), then deflate as the real method.
    EXPECT_TRUE(body.contains(QStringLiteral("ID 0x9901 (unknown) and 7 data bytes: 02 00 41 45 01 08 00")));
    const QString picture = zipinfoOf(path, QStringLiteral("id$img/abc.png"));
    EXPECT_TRUE(picture.contains(QStringLiteral("MS-DOS file attributes (20 hex): arc")))
        << picture.toStdString();

    // libzip's own command-line tool decrypts the entry with the password.
    const QString content = test::run(
        QStringLiteral("ziptool"),
        {path, QStringLiteral("set_password"), kPassword, QStringLiteral("cat"), QStringLiteral("0")}, &code);
    // "cat 0" prints entry index 0, the note text, decrypted.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(content.toUtf8(), sampleText());

    Result<ZipArchive> reopened = ZipArchive::open(path, ZipArchive::Mode::Read);
    ASSERT_TRUE(reopened);
    reopened->setPassword(kPassword);
    EXPECT_EQ(reopened->comment(), QStringLiteral("xyzA12001345.6.7."));
    // Names come back in the order they were written.
    EXPECT_EQ(reopened->names(), (QStringList{QStringLiteral("idA1.rtt"), QStringLiteral("id$img/abc.png")}));
    Result<ZipEntryInfo> info = reopened->info(QStringLiteral("idA1.rtt"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->attributes, kAttrHidden);
    EXPECT_EQ(info->modified, when);
    EXPECT_TRUE(info->encrypted);
    EXPECT_EQ(reopened->read(QStringLiteral("id$img/abc.png")).value(), noise(4000));
}

TEST(ZipArchive, DeflatesAtTheChosenLevelAndStoresMedia) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("levels.zip"));
    {
        ZipArchive archive = create(path, ZipCipher::None);
        // A level applies to the entries written after it is set.
        archive.setLevel(ZipLevel::Normal);
        ASSERT_TRUE(archive.write(QStringLiteral("normal.txt"), sampleText(), kAttrNone));
        archive.setLevel(ZipLevel::Fastest);
        ASSERT_TRUE(archive.write(QStringLiteral("fastest.txt"), sampleText(), kAttrNone));
        // Written at the fastest level, yet the .MP3 must be stored uncompressed.
        ASSERT_TRUE(archive.write(QStringLiteral("clip.MP3"), sampleText(), kAttrNone));
        ASSERT_TRUE(archive.commit());
    }
    EXPECT_TRUE(zipinfoOf(path, QStringLiteral("normal.txt"))
                    .contains(QStringLiteral("compression sub-type (deflation): normal")));
    const QString fastest = zipinfoOf(path, QStringLiteral("fastest.txt"));
    EXPECT_TRUE(fastest.contains(QStringLiteral("compression sub-type (deflation): fast")))
        << fastest.toStdString();
    EXPECT_TRUE(zipinfoOf(path, QStringLiteral("clip.MP3"))
                    .contains(QStringLiteral("compression method: none (stored)")));
    // The check goes by extension, ignores case and works inside a subfolder; "jpg" elsewhere in
    // the name does not count.
    EXPECT_TRUE(ZipArchive::isStoredUncompressed(QStringLiteral("a/b.Jpeg")));
    EXPECT_FALSE(ZipArchive::isStoredUncompressed(QStringLiteral("jpg.txt")));
}

TEST(ZipArchive, ReplaceRenameRemoveKeepEncryptionAndOtherEntries) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("edit.SKK"));
    {
        ZipArchive archive = create(path);
        ASSERT_TRUE(archive.write(QStringLiteral("a.txt"), "first", kAttrHidden));
        ASSERT_TRUE(archive.write(QStringLiteral("b.txt"), "keep", kAttrHidden));
        ASSERT_TRUE(archive.write(QStringLiteral("c.txt"), "gone", kAttrHidden));
        ASSERT_TRUE(archive.commit());
    }
    const QDateTime later(QDate(2030, 1, 2), QTime(3, 4, 6));
    {
        // Write mode opens an existing archive for editing; password and cipher are set on this
        // new object before any entry is written.
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
        ASSERT_TRUE(archive);
        archive->setPassword(kPassword);
        archive->setCipher(ZipCipher::Aes128);
        // Writing an existing name replaces that entry, which keeps its place, as the order
        // checked below shows.
        ASSERT_TRUE(archive->write(QStringLiteral("a.txt"), "second", kAttrHidden, later));
        ASSERT_TRUE(archive->rename(QStringLiteral("b.txt"), QStringLiteral("renamed.txt")));
        ASSERT_TRUE(archive->remove(QStringLiteral("c.txt")));
        // Removing a name that is not there fails.
        EXPECT_FALSE(archive->remove(QStringLiteral("missing.txt")));
        const QString source = folder.filePath(QStringLiteral("source.bin"));
        test::writeBytes(source, noise(1000));
        // Adds an entry from a file on disk rather than from memory.
        ASSERT_TRUE(archive->writeFile(QStringLiteral("d.bin"), source, kAttrArchive));
        ASSERT_TRUE(archive->commit());
    }
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    ASSERT_TRUE(archive);
    archive->setPassword(kPassword);
    EXPECT_EQ(archive->names(),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("renamed.txt"), QStringLiteral("d.bin")}));
    EXPECT_EQ(archive->read(QStringLiteral("a.txt")).value(), QByteArrayLiteral("second"));
    EXPECT_EQ(archive->read(QStringLiteral("renamed.txt")).value(), QByteArrayLiteral("keep"));
    Result<ZipEntryInfo> info = archive->info(QStringLiteral("a.txt"));
    EXPECT_TRUE(info->encrypted);
    EXPECT_EQ(info->modified, later);
    const QString target = folder.filePath(QStringLiteral("d.out"));
    ASSERT_TRUE(archive->extractTo(QStringLiteral("d.bin"), target));
    EXPECT_EQ(test::readBytes(target), noise(1000));
    // The removed entry can no longer be read.
    EXPECT_FALSE(archive->read(QStringLiteral("c.txt")));
}

TEST(ZipArchive, WrongPasswordAndLateAuthenticationErrorsAreRefused) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("secret.SKK"));
    {
        ZipArchive archive = create(path, ZipCipher::Aes256);
        // Stored (a picture), so damage in its middle is seen only by the authentication code at the end.
        ASSERT_TRUE(archive.write(QStringLiteral("big.png"), noise(64 * 1024), kAttrNone));
        ASSERT_TRUE(archive.commit());
    }
    {
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
        ASSERT_TRUE(archive);
        // With a wrong password the read fails, and the error names both archive and entry.
        archive->setPassword(QStringLiteral("not the password"));
        Result<QByteArray> data = archive->read(QStringLiteral("big.png"));
        ASSERT_FALSE(data);
        EXPECT_EQ(data.error().path, path);
        EXPECT_TRUE(data.error().message.contains(QStringLiteral("big.png")));
    }
    QByteArray bytes = test::readBytes(path);
    // Flips one bit of the middle byte, which in an archive that is almost all picture lies inside
    // the entry's data.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
    test::writeBytes(path, bytes);
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    ASSERT_TRUE(archive);
    archive->setPassword(kPassword);
    EXPECT_FALSE(archive->read(QStringLiteral("big.png")));
    // extractTo must fail and leave no file behind, so damaged data never appears at the target.
    EXPECT_FALSE(archive->extractTo(QStringLiteral("big.png"), folder.filePath(QStringLiteral("big.png"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("big.png"))));
}

TEST(ZipArchive, UnreadableFilesGiveErrorsNamingThem) {
    test::KeyedProgramFolder folder;
    const QString good = folder.filePath(QStringLiteral("good.zip"));
    writePlain(good, sampleText(50));
    const QByteArray whole = test::readBytes(good);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // An empty file, the first half only, text that is not a zip, and a file missing its last 10
    // bytes, which cuts into the end record.
    const Case cases[] = {
        {"zero.zip", QByteArray()},
        {"truncated.zip", whole.left(whole.size() / 2)},
        {"foreign.zip", QByteArrayLiteral("This is a text file, not an archive.\n")},
        {"tail-cut.zip", whole.left(whole.size() - 10)},
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        test::writeBytes(path, c.bytes);
        // Both modes must refuse at open.
        for (const auto mode : {ZipArchive::Mode::Read, ZipArchive::Mode::Write}) {
            Result<ZipArchive> archive = ZipArchive::open(path, mode);
            ASSERT_FALSE(archive) << c.name;
            EXPECT_EQ(archive.error().path, path);
        }
        // A refusal must leave the bytes untouched, even in Write mode.
        EXPECT_EQ(test::readBytes(path), c.bytes) << c.name;
    }
    // A path that does not exist is refused as well.
    EXPECT_FALSE(ZipArchive::open(folder.filePath(QStringLiteral("none.zip")), ZipArchive::Mode::Read));
}

TEST(ZipArchive, NothingReachesTheDiskWithoutCommitAndEmptyArchivesAreRefused) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("keep.zip"));
    writePlain(path, "a");
    const QByteArray before = test::readBytes(path);
    {
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
        ASSERT_TRUE(archive);
        // Written but never committed, so when the object goes out of scope the file must stay as
        // it was.
        ASSERT_TRUE(archive->write(QStringLiteral("b.txt"), "b", kAttrNone));
    }
    EXPECT_EQ(test::readBytes(path), before);
    {
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Write);
        ASSERT_TRUE(archive);
        // Removing the only entry leaves nothing, and commit refuses an empty archive; the file
        // stays unchanged.
        ASSERT_TRUE(archive->remove(QStringLiteral("a.txt")));
        Status committed = archive->commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.error().path, path);
    }
    EXPECT_EQ(test::readBytes(path), before);
    ZipArchive encrypted = create(folder.filePath(QStringLiteral("nopw.zip")));
    // create() set AES; with the password cleared, writing an entry must fail.
    encrypted.setPassword(QString());
    EXPECT_FALSE(encrypted.write(QStringLiteral("a.txt"), "a", kAttrNone));
}

TEST(ZipArchive, ForgedSizesAreRefusedBeforeAnyMemoryIsTaken) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("forged.zip"));
    writePlain(path, "hello");
    const QByteArray good = test::readBytes(path);
    // Finds the first central directory header by its signature.
    const qsizetype central = good.indexOf(QByteArrayLiteral("PK\x01\x02"));
    ASSERT_GT(central, 0);
    const struct {
        quint32 size;
        const char* why;
    } cases[] = {{0x3fffffffu, "claims more data than it can hold"}, {0xf0000000u, "too large to read"}};
    for (const auto& c : cases) {
        QByteArray bytes = good;
        qToLittleEndian(c.size, bytes.data() + central + 24); // uncompressed size
        test::writeBytes(path, bytes);
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
        ASSERT_TRUE(archive);
        Result<QByteArray> data = archive->read(QStringLiteral("a.txt"));
        ASSERT_FALSE(data) << c.why;
        EXPECT_TRUE(data.error().message.contains(QLatin1String(c.why))) << data.error().text().toStdString();
        EXPECT_EQ(data.error().path, path);
    }
}

// One changed byte in any part of an encrypted entry, deflated or stored, under either key length, keeps the
// whole entry from being used. A changed salt gives other keys, so the verifier or the code fails.
TEST(ZipArchive, AChangedByteAnywhereInAnEncryptedEntryRefusesIt) {
    test::KeyedProgramFolder folder;
    for (const ZipCipher cipher : {ZipCipher::Aes128, ZipCipher::Aes256}) {
        // WinZip AES uses an 8-byte salt with 128-bit keys and a 16-byte salt with 256-bit keys;
        // envelopeBytes needs the length to tell the salt from what follows.
        const int saltBytes = cipher == ZipCipher::Aes128 ? 8 : 16;
        const QString path = folder.filePath(QStringLiteral("sealed.zip"));
        {
            ZipArchive archive = create(path, cipher);
            ASSERT_TRUE(archive.write(QStringLiteral("text.txt"), sampleText(), kAttrNone));
            ASSERT_TRUE(archive.write(QStringLiteral("picture.png"), noise(4000), kAttrNone));
            ASSERT_TRUE(archive.commit());
        }
        const QByteArray good = test::readBytes(path);
        for (const QString& name : {QStringLiteral("text.txt"), QStringLiteral("picture.png")}) {
            // Where the entry's stored bytes lie within the archive file.
            const test::StoredSpan span = test::storedSpanOf(good, name);
            ASSERT_GT(span.offset, 0);
            for (const test::EnvelopeByte& changedByte : test::envelopeBytes(span, saltBytes)) {
                QByteArray bytes = good;
                // A fresh copy for every byte, so each archive differs from the good one in
                // exactly one bit.
                bytes[changedByte.offset] = static_cast<char>(bytes[changedByte.offset] ^ 0x01);
                const QString changed = folder.filePath(QStringLiteral("changed.zip"));
                ASSERT_TRUE(test::writeBytes(changed, bytes));
                Result<ZipArchive> archive = ZipArchive::open(changed, ZipArchive::Mode::Read);
                ASSERT_TRUE(archive);
                archive->setPassword(kPassword);
                const Result<QByteArray> data = archive->read(name);
                ASSERT_FALSE(data) << name.toStdString() << ", " << changedByte.part;
                EXPECT_EQ(data.error().path, changed);
                // The entry's name appears in double quotes.
                EXPECT_TRUE(data.error().message.contains(QStringLiteral("\"%1\"").arg(name)));
                const QString refusal = refusalOf(QString::fromLatin1(changedByte.part));
                EXPECT_TRUE(data.error().message.contains(refusal))
                    << changedByte.part << ": " << data.error().message.toStdString();
            }
        }
    }
}

// Entries sealed by the test's own WinZip AES writer read back (so the reader follows the format, not only
// libzip), and where a password is set an entry in the clear is refused, however harmless it looks.
TEST(ZipArchive, EntriesInTheClearAreRefusedWhereAPasswordIsSet) {
    test::KeyedProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("mixed.zip"));
    const QByteArray password = kPassword.toUtf8();
    test::ForgedEntry wide = test::forgedEntry(QStringLiteral("wide.txt"), sampleText(), password, true);
    // Gives this entry a 32-byte key, so the reader handles both key lengths.
    wide.keyBytes = 32;
    // The last entry has an empty password, so it is written in the clear.
    ASSERT_TRUE(test::writeBytes(
        path, test::forgeArchive({
                  test::forgedEntry(QStringLiteral("sealed.txt"), sampleText(), password, true),
                  test::forgedEntry(QStringLiteral("sealed.png"), noise(3000), password, false),
                  wide,
                  test::forgedEntry(QStringLiteral("plain.txt"), sampleText(), {}, true),
              })));
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    ASSERT_TRUE(archive);
    // With no password set, the clear entry reads, and a sealed one is refused because no password
    // is set.
    EXPECT_EQ(archive->read(QStringLiteral("plain.txt")).value(), sampleText());
    const Result<QByteArray> withoutPassword = archive->read(QStringLiteral("sealed.txt"));
    ASSERT_FALSE(withoutPassword);
    EXPECT_TRUE(withoutPassword.error().message.contains(QStringLiteral("no password")));

    archive->setPassword(kPassword);
    EXPECT_EQ(archive->read(QStringLiteral("sealed.txt")).value(), sampleText());
    EXPECT_EQ(archive->read(QStringLiteral("sealed.png")).value(), noise(3000));
    EXPECT_EQ(archive->read(QStringLiteral("wide.txt")).value(), sampleText());
    const Result<QByteArray> plain = archive->read(QStringLiteral("plain.txt"));
    // The same clear entry is refused once a password is set.
    ASSERT_FALSE(plain);
    EXPECT_TRUE(plain.error().message.contains(QStringLiteral("\"plain.txt\" is not encrypted")))
        << plain.error().message.toStdString();
}

// A small entry that inflates to a gigabyte stops at the reader's limit, whatever size it records and whether
// it is encrypted or not.
TEST(ZipArchive, InflationStopsAtTheLimitWhateverSizeIsRecorded) {
    test::KeyedProgramFolder folder;
    // Its compressed form must stay under 2 MiB, so the refusal comes from what it inflates to,
    // not from its stored size.
    const QByteArray bomb = test::deflatedZeros(1024);
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024);
    // Passed to read() as the most bytes an entry may inflate to.
    constexpr qint64 kLimit = 4 * 1024 * 1024;
    for (const bool sealed : {true, false}) {
        // A recorded size far above, far below, and zero, so the stop cannot rest on what the
        // entry records.
        for (const quint64 recorded : {quint64(1) << 30, quint64(100), quint64(0)}) {
            test::ForgedEntry entry;
            entry.name = "bomb.txt";
            entry.stored = bomb;
            entry.deflate = true;
            entry.size = recorded;
            entry.password = sealed ? kPassword.toUtf8() : QByteArray();
            const QString path = folder.filePath(QStringLiteral("bomb.zip"));
            ASSERT_TRUE(test::writeBytes(path, test::forgeArchive({entry})));
            Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
            ASSERT_TRUE(archive);
            if (sealed) {
                archive->setPassword(kPassword);
            }
            const Result<QByteArray> data = archive->read(QStringLiteral("bomb.txt"), kLimit);
            ASSERT_FALSE(data) << sealed << " " << recorded;
            EXPECT_TRUE(data.error().message.contains(QStringLiteral("too large to read: it inflates to more "
                                                                     "than 4 MiB")))
                << data.error().message.toStdString();
        }
    }
    // An entry exactly at the limit is whole.
    const QString path = folder.filePath(QStringLiteral("full.zip"));
    ASSERT_TRUE(test::writeBytes(
        path, test::forgeArchive({test::forgedEntry(QStringLiteral("full.txt"), QByteArray(kLimit, 'z'),
                                                    kPassword.toUtf8(), true)})));
    Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
    ASSERT_TRUE(archive);
    archive->setPassword(kPassword);
    // All kLimit bytes come back; only inflating past the limit is refused.
    EXPECT_EQ(archive->read(QStringLiteral("full.txt"), kLimit).value().size(), kLimit);
}

// A control byte in a name refuses the whole archive, whether the name is marked UTF-8 or read as CP437
// (where those bytes would turn into picture characters that pass any later check of the name). libzip
// itself refuses some of them in names marked UTF-8, with a message of its own.
TEST(ZipArchive, NamesWithControlBytesRefuseTheArchive) {
    test::KeyedProgramFolder folder;
    // Each row gives the raw name bytes, whether the UTF-8 flag is set, and whether open must
    // refuse the archive.
    const struct {
        QByteArray name;
        bool utf8;
        bool refused;
    } cases[] = {
        {"a\x01.SKK", false, true},       {"a\x01.SKK", true, true},     {"\x1b[2J.SKK", false, true},
        {"a\x7f.SKK", false, true},       {"a\x7f.SKK", true, true},     {"a\tb.SKK", false, true},
        {"caf\xc3\xa9.SKK", true, false}, {"caf\x82.SKK", false, false},
    };
    for (const auto& c : cases) {
        // The raw bytes are set after forging, so no QString conversion touches them.
        test::ForgedEntry entry = test::forgedEntry(QString(), "x", {}, false);
        entry.name = c.name;
        entry.utf8Flag = c.utf8;
        const QString path = folder.filePath(QStringLiteral("names.zip"));
        ASSERT_TRUE(test::writeBytes(
            path,
            test::forgeArchive({test::forgedEntry(QStringLiteral("first.txt"), "y", {}, false), entry})));
        for (const auto mode : {ZipArchive::Mode::Read, ZipArchive::Mode::Write}) {
            const Result<ZipArchive> archive = ZipArchive::open(path, mode);
            EXPECT_EQ(!archive, c.refused) << c.name.toHex().toStdString();
            if (!archive) {
                EXPECT_EQ(archive.error().path, path);
                // Names read without the UTF-8 flag must fail with the "control character"
                // message; flagged names may carry libzip's wording instead.
                EXPECT_TRUE(c.utf8 || archive.error().message.contains(QStringLiteral("control character")));
            }
        }
    }
}

} // namespace
