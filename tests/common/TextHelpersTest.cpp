/*
 * Tests the text helpers with case tables: size formatting, fileSizeText on paths that are not
 * files, one-line captions, and leftChars counting whole characters rather than UTF-16 units.
 */
#include "common/TextHelpers.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(SizeText, ShowsBytesKilobytesAndMegabytes) {
    // Units change at 1024 and 1048576 with two decimals, so 1048575 still shows 1024.00KB. Only
    // the exact value 4294967295 shows as 0B, and one byte more shows in megabytes.
    const std::pair<quint64, const char*> cases[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1.00KB"},
        {1536, "1.50KB"},
        {1048575, "1024.00KB"},
        {1048576, "1.00MB"},
        {5 * 1048576 / 2, "2.50MB"},
        {4294967295u, "0B"}, // the platform's failed-size value
        {4294967296u, "4096.00MB"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(sizeText(count), QString::fromLatin1(text)) << count;
}

TEST(FileSizeText, GivesZeroForWhatIsNoReadableFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.SKK"));
    test::writeBytes(path, QByteArray(2048, 'x'));
    EXPECT_EQ(fileSizeText(path), QStringLiteral("2.00KB"));
    EXPECT_EQ(fileSizeText(dir.filePath(QStringLiteral("missing.SKK"))), QStringLiteral("0B"));
    // A folder gives 0B, the same as a missing file.
    EXPECT_EQ(fileSizeText(dir.path()), QStringLiteral("0B"));
}

TEST(CleanCaption, MakesOneTrimmedLine) {
    struct Case {
        QString text;
        bool brackets;
        QString expected;
    };
    // Line breaks are removed, not replaced by spaces, and the ends are trimmed. With brackets
    // set, square brackets become round ones.
    const Case cases[] = {
        {QStringLiteral("a[1]\r\nb "), true, QStringLiteral("a(1)b")},
        {QStringLiteral("a[1]\r\nb "), false, QStringLiteral("a[1]b")},
        {QStringLiteral("  [节]\n\n"), true, QStringLiteral("(节)")},
        {QStringLiteral("\r\n"), true, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanCaption(c.text, c.brackets), c.expected) << c.text.toStdString();
}

TEST(LeftChars, NeverSplitsACharacter) {
    struct Case {
        QString text;
        int first;
        int n;
        QString expected;
    };
    const QString face = QStringLiteral("\U0001F600");  // outside the basic plane: two UTF-16 units
    const QString accented = QStringLiteral("e\u0301"); // e with a combining acute accent
    // first is 1-based and counts characters, so a surrogate pair or an accented letter with its
    // combining mark counts as one. From 2 for 1 in "a"+face+face gives one whole face. A start
    // past the end, a zero count or an empty text gives empty, and first 0 acts like 1.
    const Case cases[] = {
        {QStringLiteral("中ab"), 1, 2, QStringLiteral("中a")},
        {QStringLiteral("中文笔记"), 2, 2, QStringLiteral("文笔")},
        {face + QStringLiteral("x"), 1, 1, face},
        {face + QStringLiteral("x"), 2, 1, QStringLiteral("x")},
        {QStringLiteral("a") + face + face, 2, 1, face},
        {accented + QStringLiteral("f"), 1, 1, accented},
        {QStringLiteral("abc"), 0, 2, QStringLiteral("ab")},
        {QStringLiteral("abc"), 2, 10, QStringLiteral("bc")},
        {QStringLiteral("abc"), 4, 1, QString()},
        {QStringLiteral("abc"), 1, 0, QString()},
        {QString(), 1, 3, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leftChars(c.text, c.first, c.n), c.expected)
            << c.text.toStdString() << " from " << c.first << " for " << c.n;
}

} // namespace
} // namespace zk
