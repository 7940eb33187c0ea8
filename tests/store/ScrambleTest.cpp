/*
 * Tests the text scrambler at three levels. scrambleEncode and scrambleDecode work under a
 * ScrambleKey built from key bytes and a separator. Scrambler picks its key from a word-list line
 * by selector number. KeyRing seals passwords with selector 24. Hand-worked vectors pin the exact
 * output, round trips cover empty, non-BMP, NUL and long text, and the Scrambler tests use the
 * fixture's sample word list, so the key of each selector is known.
 */
#include "store/Scramble.h"

#include "StoreFixture.h"
#include "store/KeyRing.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// Calls value() without checking, so only keys that ScrambleKey::from accepts belong here.
ScrambleKey keyOf(const QByteArray& bytes, char separator = '.') {
    return ScrambleKey::from(bytes, separator).value();
}

// Each vector was worked out by hand from the keystream rule. Key "ABCDEF" gives the stream -119, -55, 74:
// (65+66+(67^68))-|69-70| = 137 -> -119; (66+67+(68^69))-|70+119| = -55; (67+68+(69^70))-|-119+55| = 74.
// "zz@?aa" starts with 122+122+(64^63)-0 = 371, whose remainder by 255 is 116. The bytes 80 80 00 00 7f 80
// give -256+0-255 = -511, whose remainder keeps its sign: -1.
struct Vector {
    QByteArray key;
    // Written after every number, the last one included, as the scrambled strings show.
    char separator;
    QString plain;
    QString scrambled;
};

// Each text character becomes one signed number, last character first, XORed with the keystream.
// For "ab" under ABCDEF, 'b' (98) XOR -119 gives -21 and 'a' (97) XOR -55 gives -88. "abc" starts
// with 'c' instead, so every number differs. 'A' (65) XOR 116 gives 53, and 'A' XOR -1 gives -66.
const Vector kVectors[] = {
    {QByteArrayLiteral("ABCDEF"), '.', QStringLiteral("ab"), QStringLiteral("-21.-88.")},
    {QByteArrayLiteral("ABCDEF"), '.', QStringLiteral("abc"), QStringLiteral("-22.-85.43.")},
    {QByteArrayLiteral("zz@?aa"), '.', QStringLiteral("A"), QStringLiteral("53.")},
    {QByteArray::fromHex("808000007f80"), ',', QStringLiteral("A"), QStringLiteral("-66,")},
};

TEST(Scramble, HandDerivedVectorsEncodeAndDecode) {
    for (const Vector& v : kVectors) {
        const ScrambleKey key = keyOf(v.key, v.separator);
        EXPECT_EQ(scrambleEncode(key, v.plain), v.scrambled) << v.plain.toStdString();
        // Decodes the expected string, not the encoder's output, so decoding is checked on its
        // own.
        Result<QString> back = scrambleDecode(key, v.scrambled);
        ASSERT_TRUE(back) << back.error().text().toStdString();
        EXPECT_EQ(back.value(), v.plain);
    }
}

TEST(Scramble, RoundTripsAnyTextAndIsRepeatable) {
    const ScrambleKey key = keyOf(QByteArrayLiteral("Lib#23"));
    // Empty text, one character, non-ASCII with spaces, a character outside the BMP, an embedded
    // NUL, and 2000 characters.
    const QString texts[] = {
        QString(),
        QStringLiteral("p"),
        QStringLiteral("AbC123xyz9876543"),
        QStringLiteral("密码[有括号] 与空格 "),
        QStringLiteral("emoji \U0001F600 and \u00e9"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QString(2000, QLatin1Char('x')),
    };
    for (const QString& text : texts) {
        const QString scrambled = scrambleEncode(key, text);
        // A second encoding must match the first: the output depends only on the key and the text.
        EXPECT_EQ(scrambleEncode(key, text), scrambled);
        Result<QString> back = scrambleDecode(key, scrambled);
        ASSERT_TRUE(back) << back.error().text().toStdString();
        EXPECT_EQ(back.value(), text);
    }
    EXPECT_EQ(scrambleEncode(key, QString()), QString());
}

TEST(Scramble, KeystreamDoesNotDependOnTheText) {
    const ScrambleKey key = keyOf(QByteArrayLiteral("Note24"));
    const QByteArray a = QByteArrayLiteral("aaaaaaaa");
    const QByteArray b = QByteArrayLiteral("Zq0-.!~x");
    // Eight Latin-1 characters give eight numbers, and SkipEmptyParts drops the empty piece after
    // the last separator.
    const QStringList sa = scrambleEncode(key, QString::fromLatin1(a)).split(u'.', Qt::SkipEmptyParts);
    const QStringList sb = scrambleEncode(key, QString::fromLatin1(b)).split(u'.', Qt::SkipEmptyParts);
    ASSERT_EQ(sa.size(), 8);
    ASSERT_EQ(sb.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The text is taken last character first.
        const int ca = static_cast<qint8>(a.at(7 - i));
        const int cb = static_cast<qint8>(b.at(7 - i));
        // A number XOR its character gives the keystream value at that position, which must be the
        // same for both texts.
        EXPECT_EQ(sa.at(i).toInt() ^ ca, sb.at(i).toInt() ^ cb);
    }
}

TEST(Scramble, DecodeIgnoresTrailingTextAndRejectsGarbage) {
    const ScrambleKey key = keyOf(QByteArrayLiteral("zz@?aa"));
    // The "tail" after the last separator is ignored.
    EXPECT_EQ(scrambleDecode(key, QStringLiteral("53.tail")).value(), QStringLiteral("A"));
    // A letter inside a number fails the decode.
    EXPECT_FALSE(scrambleDecode(key, QStringLiteral("5x3.")));
    // Separators with no number between them fail too.
    EXPECT_FALSE(scrambleDecode(key, QStringLiteral("..")));
    // A five-byte key is refused.
    EXPECT_FALSE(ScrambleKey::from(QByteArrayLiteral("short"), '.'));
}

TEST(Scrambler, EverySelectorRoundTripsWithItsOwnKey) {
    test::KeyedProgramFolder folder;
    const Scrambler scrambler = folder.scrambler();
    const QString text = QStringLiteral("Secret密码123");
    QStringList outputs;
    // Selector 10 produces output ending in ',', the others '.'; the five outputs must all differ.
    for (const int selector : {10, 22, 23, 24, 30}) {
        Result<QString> encoded = scrambler.scramble(ScrambleDirection::Encode, selector, text);
        ASSERT_TRUE(encoded) << selector << ": " << encoded.error().text().toStdString();
        EXPECT_EQ(scrambler.scramble(ScrambleDirection::Decode, selector, encoded.value()).value(), text);
        outputs.append(encoded.value());
    }
    outputs.removeDuplicates();
    EXPECT_EQ(outputs.size(), 5);
    EXPECT_TRUE(outputs.first().endsWith(u',')); // selector 10
    EXPECT_EQ(outputs.at(2), scrambleEncode(keyOf(QByteArrayLiteral("Lib#23")), text));
    EXPECT_EQ(outputs.at(1), scrambleEncode(keyOf(WordList::defaultFileKey()), text));
}

TEST(Scrambler, EmptyKeyLineFallsBackToLineTen) {
    QStringList words = test::sampleWords();
    words[29].clear();
    test::KeyedProgramFolder folder(words);
    const QString text = QStringLiteral("bundle");
    EXPECT_EQ(folder.scrambler().scramble(ScrambleDirection::Encode, 30, text).value(),
              scrambleEncode(keyOf(QByteArrayLiteral("Dflt10")), text));
}

TEST(Scrambler, BadKeysAndMissingWordListAreErrors) {
    QStringList shortKey = test::sampleWords();
    shortKey[24] = QStringLiteral("abc");
    test::KeyedProgramFolder withShortKey(shortKey);
    Result<QString> r = withShortKey.scrambler().scramble(ScrambleDirection::Encode, 24, QStringLiteral("x"));
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.contains(QStringLiteral("24")));

    test::KeyedProgramFolder tooShort(test::sampleWords().mid(0, 20));
    EXPECT_FALSE(tooShort.scrambler().scramble(ScrambleDirection::Encode, 23, QStringLiteral("x")));

    // An empty list writes no word-list file, and the error carries the path where the file should
    // be.
    test::KeyedProgramFolder missing(QStringList{});
    r = missing.scrambler().scramble(ScrambleDirection::Encode, 23, QStringLiteral("x"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().path, missing.paths().wordListPath());

    test::KeyedProgramFolder folder;
    EXPECT_FALSE(folder.scrambler().scramble(ScrambleDirection::Encode, 11, QStringLiteral("x")));
}

TEST(KeyRing, SealsWithSelector24AndOpensAgain) {
    test::KeyedProgramFolder folder;
    const KeyRing ring(folder.scrambler());
    const QString password = QStringLiteral("Ab7eHh8eVa5d3655050");
    Result<QString> sealed = ring.sealPassword(password);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed.value(), scrambleEncode(keyOf(QByteArrayLiteral("Note24")), password));
    EXPECT_EQ(ring.openPassword(sealed.value()).value(), password);
    // openPassword fails when an item is not a number.
    EXPECT_FALSE(ring.openPassword(QStringLiteral("12.abc.")));
}

} // namespace
