/*
 * Checks IniDocument, which parses text into sections and keys that match without letter case,
 * keeps comments, malformed lines and line endings so that an unchanged document writes back byte
 * for byte, and refuses section or key names that could not be read back. Input in a legacy
 * Chinese code page or with a byte order mark is decoded and written back as UTF-8, and load() and
 * save() name the file when they fail. A randomized test checks that setValue, toText and fromText
 * agree on every stored value.
 */
#include "common/IniDocument.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace zk {
namespace {

// Hands a literal to fromText as the bytes it is written in.
QByteArray utf8(const char* text) {
    return QByteArray(text);
}

TEST(IniDocument, NamesCompareWithoutLetterCaseAndValuesAreTrimmed) {
    // Spaces before the key and around the value are dropped, and section and key names need not
    // be ASCII.
    const IniDocument doc = IniDocument::fromText(utf8("[Set]\n  LineSpac =  130  \n[界面]\n字体=宋体\n"));
    EXPECT_EQ(doc.value(QStringLiteral("SET"), QStringLiteral("linespac")), QStringLiteral("130"));
    EXPECT_EQ(doc.value(QStringLiteral("界面"), QStringLiteral("字体")), QStringLiteral("宋体"));
    EXPECT_TRUE(doc.hasSection(QStringLiteral("set")));
    EXPECT_TRUE(doc.hasKey(QStringLiteral("sEt"), QStringLiteral("LINESPAC")));
    EXPECT_EQ(doc.value(QStringLiteral("SET"), QStringLiteral("missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
}

TEST(IniDocument, CommentsAndMalformedLinesAreNoEntriesAndSurviveARewrite) {
    // The line before any section, the commented key, the line without '=', the unclosed header
    // and the line with an empty name yield no entries; because the broken header opens no
    // section, "k = v" still belongs to [A].
    const QByteArray text = utf8("orphan=1\n"
                                 "; leading comment\n"
                                 "[A]\n"
                                 ";k=commented\n"
                                 "no equals sign\n"
                                 "[broken header\n"
                                 "k = v\n"
                                 "=no name\n"
                                 "\n"
                                 "[B]\n"
                                 "x=1\n");
    IniDocument doc = IniDocument::fromText(text);
    EXPECT_FALSE(doc.hasKey(QString(), QStringLiteral("orphan")));
    EXPECT_EQ(doc.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(doc.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(doc.toText(), text);

    // The existing entry is found despite the different case, and only its value is replaced,
    // keeping the "k = " spacing.
    ASSERT_TRUE(doc.setValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("w")));
    QByteArray expected = text;
    expected.replace("k = v", "k = w");
    EXPECT_EQ(doc.toText(), expected);
}

TEST(IniDocument, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
    // The CRLF endings of the input are reused for added lines. A new key goes after the last
    // entry of its section, before the blank line; a new section gets a blank line before it; a
    // line break in a value becomes a space.
    IniDocument doc = IniDocument::fromText(utf8("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"));
    doc.setValue(QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("C"), QStringLiteral("d"), QStringLiteral("line\nbreak"));
    EXPECT_EQ(doc.toText(), utf8("[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n\r\n[C]\r\nd=line break\r\n"));
}

TEST(IniDocument, RemovingASectionRemovesEveryPartOfIt) {
    // [H] and [h] name the same section, so both blocks and their keys go.
    IniDocument doc = IniDocument::fromText(utf8("[H]\na=\n[X]\nx=1\n[h]\nb=\n"));
    doc.removeSection(QStringLiteral("H"));
    EXPECT_EQ(doc.toText(), utf8("[X]\nx=1\n"));
    doc.removeKey(QStringLiteral("x"), QStringLiteral("X"));
    EXPECT_EQ(doc.toText(), utf8("[X]\n"));
}

TEST(IniDocument, KeysThatCannotBeReadBackAreRefused) {
    IniDocument doc;
    // Refused: empty or blank names, names starting with '[' or ';', names holding a line break,
    // and a section name with ']'; nothing is written for any of them.
    for (const QString& key : {QString(), QStringLiteral("  "), QStringLiteral("[x"), QStringLiteral(";x"),
                               QStringLiteral("a\nb")})
        EXPECT_FALSE(doc.setValue(QStringLiteral("S"), key, QString())) << key.toStdString();
    EXPECT_FALSE(doc.setValue(QStringLiteral("a]b"), QStringLiteral("k"), QString()));
    EXPECT_TRUE(doc.toText().isEmpty());

    // A key holding '=' is accepted, but when reread the name ends at the first '=', so the key
    // comes back as "a".
    ASSERT_TRUE(doc.setValue(QStringLiteral("S"), QStringLiteral("a=b"), QString()));
    const IniDocument reread = IniDocument::fromText(doc.toText());
    EXPECT_EQ(reread.keys(QStringLiteral("S")), QStringList{QStringLiteral("a")});
}

TEST(IniDocument, LegacyChineseCodePageIsRead) {
    const QByteArray gbk = QByteArray("[\xC9\xE8\xD6\xC3]\nMoRnFon=\xCB\xCE\xCC\xE5\n"); // [设置] 宋体
    const IniDocument doc = IniDocument::fromText(gbk);
    // A file in the legacy code page still counts as cleanly decoded.
    EXPECT_TRUE(doc.decodedCleanly());
    EXPECT_EQ(doc.value(QStringLiteral("设置"), QStringLiteral("MoRnFon")), QStringLiteral("宋体"));
    // Rewritten files are UTF-8.
    EXPECT_EQ(doc.toText(), QStringLiteral("[设置]\nMoRnFon=宋体\n").toUtf8());
}

TEST(IniDocument, ByteOrderMarksAreHonouredAndNotWrittenBack) {
    const QString text = QStringLiteral("[S]\nk=值\n");
    // The raw 16-bit units of the string, which match the FF FE mark on a little-endian host.
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& bytes :
         {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QByteArray("\xFF\xFE") + utf16}) {
        const IniDocument doc = IniDocument::fromText(bytes);
        EXPECT_TRUE(doc.decodedCleanly());
        EXPECT_EQ(doc.value(QStringLiteral("s"), QStringLiteral("K")), QStringLiteral("值"));
        // The byte order mark is not written back.
        EXPECT_EQ(doc.toText(), text.toUtf8());
    }
}

TEST(IniDocument, BytesThatAreNoTextAreFlagged) {
    EXPECT_FALSE(IniDocument::fromText(QByteArray("[S]\nk=\xFF\xFF\x80\n")).decodedCleanly());
    // A multi-byte character cut off by the end of the file.
    EXPECT_FALSE(IniDocument::fromText(QByteArray("[S]\nk=\xC9")).decodedCleanly());
}

TEST(IniDocument, LoadAndSaveNameTheFileOnFailure) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.ini"));
    // A missing file loads as an empty document rather than an error.
    const Result<IniDocument> empty = IniDocument::load(missing);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->sections().isEmpty());

    const Result<IniDocument> folder = IniDocument::load(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().path, dir.path());

    IniDocument doc;
    doc.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    // save() does not create missing folders, and the error carries the path it was given.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    const Status failed = doc.save(nowhere);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().path, nowhere);

    const QString path = dir.filePath(QStringLiteral("x.ini"));
    ASSERT_TRUE(doc.save(path).ok());
    // A document built from nothing is written with "\n" line endings.
    EXPECT_EQ(test::readBytes(path), utf8("[S]\nk=v\n"));
}

// Random texts made of the characters that matter to the format: whatever is written reads back the same.
TEST(IniDocument, EveryStoredValueReadsBackAfterARewrite) {
    // The alphabet holds the characters with a meaning in the format: '=', ';', brackets, CR, LF,
    // tab, space, plus a non-ASCII one.
    const QString alphabet = QStringLiteral("ab中 =;[]\r\n\t");
    // A fixed seed makes every failure repeat on each run.
    std::mt19937 random(20121);
    const auto randomText = [&](int maxLength) -> QString {
        QString text;
        // Lengths run from 0 to maxLength inclusive.
        for (int n = int(random() % unsigned(maxLength + 1)); n > 0; --n)
            text += alphabet.at(qsizetype(random() % unsigned(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        IniDocument doc = IniDocument::fromText(randomText(40).toUtf8());
        const QString section = randomText(4);
        const QString key = randomText(4);
        const QString value = randomText(6);
        // Refused writes are skipped, and so are keys with '=', which read back under a shorter
        // name.
        if (!doc.setValue(section, key, value) || key.contains(u'='))
            continue;
        // The stored form turns CR and LF into spaces and trims the ends; for example " a\r" reads
        // back as "a".
        QString expected = value;
        expected.replace(u'\r', u' ').replace(u'\n', u' ');
        expected = expected.trimmed();
        const IniDocument reread = IniDocument::fromText(doc.toText());
        EXPECT_EQ(doc.value(section, key), expected);
        EXPECT_EQ(reread.value(section, key), expected)
            << "section " << section.toStdString() << " key " << key.toStdString() << " in\n"
            << doc.toText().toStdString();
    }
}

TEST(IniDocument, AnOversizedFileIsRefusedNotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.SEK"));
    // The header and maxFileSize bytes of ';' make the file 8 bytes too large, and since comments
    // carry no entries, the refusal comes from the size alone.
    test::writeBytes(path, QByteArray("[S]\nk=v\n") + QByteArray(IniDocument::maxFileSize, ';'));
    const Result<IniDocument> doc = IniDocument::load(path);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error().path, path);
}

} // namespace
} // namespace zk
