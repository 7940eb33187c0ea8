/*
 * Checks how text files of unknown encoding are decoded and imported. The first test runs a table
 * of byte strings through decodeUnknownText, covering UTF-8, UTF-16 with and without a byte-order
 * mark, GB18030, GBK and Big5. Each string must decode to exactly its expected text, with the
 * expected encoding name and a certain verdict. Four ambiguous bytes must come back as an
 * uncertain guess with rivals, and unreadable bytes as uncertain. The second test feeds a file
 * through loadDocument three ways: with no chooser, with a chooser that picks an encoding, and
 * with a chooser that refuses.
 */
#include "editor/documents/TextEncoding.h"

#include "EditorFixture.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentImport.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

// Makes each case's bytes with Qt's encoder for the named codec rather than by hand. A codec that
// cannot represent the text fails the test here, and the message names the encoding.
QByteArray encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder(text);
    EXPECT_FALSE(encoder.hasError()) << encoding;
    return bytes;
}

// kSimplified ends its first line with CRLF and kTraditional with LF. Decoded text is compared
// exactly, so each line end must come through unchanged.
const QString kSimplified =
    QStringLiteral("便笺 Note — 简体中文编码测试。今天天气很好，我们去公园散步吧。\r\n"
                   "第二行：笔记本里的搜索功能");
const QString kTraditional = QStringLiteral("便箋 Note — 繁體中文編碼測試。今天天氣很好，我們去公園散步吧。\n"
                                            "第二行：筆記本裡的搜尋功能");
// Characters whose second byte is 0x5C, the backslash: in Big5 common ones, in GBK rarer ones.
const QString kBig5Backslashes = QStringLiteral("許功蓋的成功");
const QString kGbkBackslashes = QStringLiteral("嘰淺");
// Two characters outside the basic plane. In UTF-16 each is a surrogate pair, which is what the
// Extension B cases test.
const QString kExtensionB = QStringLiteral("𠀀𠮷");

// Every encoding, with and without the bytes that trip detectors up, reads exactly and for certain; text too
// short to tell reads as a guess that names its rivals, and bytes no encoding reads are reported.
TEST(TextEncoding, EachEncodingReadsExactlyOrIsReported) {
    // GBK as Windows writes it: the euro sign is the single byte 0x80, which GB18030 does not have.
    const QByteArray gbkEuro =
        encoded("GB18030", QStringLiteral("价格：")) + "\x80" + "5 " + encoded("GB18030", kSimplified);
    // The 0x80 byte must read back as the euro sign, and only a GBK reading gives that. So this
    // case expects "GBK" and not "GB18030".
    const QString gbkEuroText = QStringLiteral("价格：€5 ") + kSimplified;
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        QByteArray encoding;
    };
    // Each case holds a label for failure messages, the input bytes, the exact expected text and
    // the encoding name the detector must report. In both cases with a mark, the mark must be gone
    // from the text. The "GBK, 0x5C" case is made with GB18030 and expects GB18030. Pure ASCII is
    // expected to be reported as UTF-8.
    const Case cases[] = {
        {"UTF-8", kSimplified.toUtf8(), kSimplified, "UTF-8"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + (kTraditional + kExtensionB).toUtf8(),
         kTraditional + kExtensionB, "UTF-8"},
        {"UTF-8, Extension B and emoji", (kExtensionB + QStringLiteral("😀") + kSimplified).toUtf8(),
         kExtensionB + QStringLiteral("😀") + kSimplified, "UTF-8"},
        {"UTF-16LE without mark", encoded("UTF-16LE", kSimplified), kSimplified, "UTF-16LE"},
        {"UTF-16BE without mark", encoded("UTF-16BE", kTraditional), kTraditional, "UTF-16BE"},
        {"UTF-16LE without mark, Extension B", encoded("UTF-16LE", kExtensionB + kSimplified),
         kExtensionB + kSimplified, "UTF-16LE"},
        {"UTF-16BE with mark", "\xFE\xFF" + encoded("UTF-16BE", kSimplified), kSimplified, "UTF-16BE"},
        {"GB18030", encoded("GB18030", kSimplified), kSimplified, "GB18030"},
        {"GB18030, Extension B", encoded("GB18030", kSimplified + kExtensionB), kSimplified + kExtensionB,
         "GB18030"},
        {"GBK, 0x5C second bytes", encoded("GB18030", kSimplified + kGbkBackslashes),
         kSimplified + kGbkBackslashes, "GB18030"},
        {"GBK, euro sign 0x80", gbkEuro, gbkEuroText, "GBK"},
        {"Big5", encoded("Big5", kTraditional), kTraditional, "Big5"},
        {"Big5, 0x5C second bytes", encoded("Big5", kTraditional + kBig5Backslashes),
         kTraditional + kBig5Backslashes, "Big5"},
        {"ASCII", QByteArray("plain text\n"), QStringLiteral("plain text\n"), "UTF-8"},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeUnknownText(c.bytes);
        // The detector's own description of its verdict is added to the message, so a failing case
        // shows what the detector thought.
        EXPECT_TRUE(decoded.certain()) << c.name << ": " << describeGuess(decoded).toStdString();
        EXPECT_EQ(decoded.text, c.text) << c.name;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
    }

    // Two characters common in both Chinese character sets: a guess, with its rival named.
    const DecodedText shortText = decodeUnknownText(QByteArray("\xB0\xA1\xB0\xA2"));
    // These four bytes are valid in both Chinese encodings, so the detector cannot be certain. It
    // must name at least one rival, and its description must call the result a guess.
    EXPECT_FALSE(shortText.certain());
    EXPECT_FALSE(shortText.rivals.isEmpty());
    EXPECT_TRUE(describeGuess(shortText).contains(QStringLiteral("guess")));

    // Bytes that no encoding reads. Only the uncertain verdict is checked, not the text produced.
    const DecodedText broken = decodeUnknownText(QByteArray("\xFF\xFE\xFF", 3) + "abc\x81");
    EXPECT_FALSE(broken.certain());
}

TEST(TextEncoding, AGuessIsAskedAboutOrNamedWhenATextFileIsTakenIn) {
    QTemporaryDir dir;
    // Writes the same four ambiguous bytes to a file, so loadDocument goes through the same
    // detection.
    const QString path = test::fileWith(dir.filePath(QStringLiteral("short.txt")), "\xB0\xA1\xB0\xA2");

    // With no chooser the load still succeeds. The uncertainty turns into exactly one import
    // problem, whose text says "not certain".
    const Result<ImportedDocument> named = loadDocument(path, DocumentConverters());
    ASSERT_TRUE(named.ok());
    ASSERT_EQ(named->problems.size(), 1);
    EXPECT_TRUE(named->problems.first().contains(QStringLiteral("not certain")));

    QByteArray offered;
    const Result<ImportedDocument> chosen = loadDocument(
        path, DocumentConverters(),
        [&offered](const QString&, const QByteArray&, const DecodedText& guess) -> std::optional<QByteArray> {
            // The chooser records what it was offered and overrides the guess with Big5. The
            // checks below expect the offer to be GB18030, no problems, and text decoded as Big5.
            offered = guess.encoding;
            return QByteArray("Big5");
        });
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(offered, QByteArray("GB18030"));
    EXPECT_TRUE(chosen->problems.isEmpty());
    // decodeTextAs gives the expected text from the same bytes, so the test does not spell out the
    // characters.
    EXPECT_EQ(chosen->body.paragraphs.first().items.first().text, decodeTextAs("\xB0\xA1\xB0\xA2", "Big5"));

    const Result<ImportedDocument> refused =
        loadDocument(path, DocumentConverters(),
                     [](const QString&, const QByteArray&, const DecodedText&) -> std::optional<QByteArray> {
                         // A chooser that returns no encoding refuses. The load then fails, and
                         // the error carries the file's path.
                         return std::nullopt;
                     });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().path, path);
}

} // namespace
} // namespace zk
