/*
 * Tests how imported documents are read. decodeTextDocument must choose the encoding from a
 * byte-order mark or from the bytes alone. importDocumentToNote must write one paragraph per line
 * into a note file, or refuse with the source path and leave the note untouched.
 */
#include "editor/documents/TextDocument.h"

#include "SearchFixture.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentImport.h"
#include "panels/search/NoteBodies.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

// The same text in simplified and traditional characters, giving the GB18030 and Big5 cases text
// to encode.
const QString kSimplified = QStringLiteral("今天天气很好，我们去公园散步吧。\n第二行：笔记本里的搜索功能");
const QString kTraditional = QStringLiteral("今天天氣很好，我們去公園散步吧。\n第二行：筆記本裡的搜尋功能");

QByteArray Encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// Writes the bytes into dir; an empty path marks the test failed without stopping it.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = test::fileWith(dir.filePath(name), bytes);
    EXPECT_FALSE(path.isEmpty());
    return path;
}

} // namespace

TEST(DecodeTextDocument, ReadsMarkedUnicodeUtf8AndTheChineseCodePages) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The first three cases start with their byte-order mark. The rest leave decodeTextDocument to
    // tell UTF-8, ASCII, GB18030 and Big5 apart from the bytes alone.
    const Case cases[] = {
        {"UTF-16LE with mark", QByteArray("\xFF\xFE", 2) + Encoded("UTF-16LE", kSimplified), kSimplified},
        {"UTF-16BE with mark", QByteArray("\xFE\xFF", 2) + Encoded("UTF-16BE", kTraditional), kTraditional},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + kSimplified.toUtf8(), kSimplified},
        {"UTF-8", kTraditional.toUtf8(), kTraditional},
        {"ASCII", QByteArray("plain text"), QStringLiteral("plain text")},
        {"GB18030", Encoded("GB18030", kSimplified), kSimplified},
        {"Big5", Encoded("Big5", kTraditional), kTraditional},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeTextDocument(c.bytes), c.text) << c.name;
    }
}

TEST(ImportDocumentToNote, TakesATextFileInOneParagraphPerLine) {
    QTemporaryDir dir;
    const KeyRing keys = keysIn(dir.path());
    // GB18030 bytes with CRLF line ends and an empty line. The body must come out with plain
    // newlines and the empty line kept.
    const QString path = WriteFile(dir, QStringLiteral("Diary.TXT"),
                                   Encoded("GB18030", QStringLiteral("第一行\r\n\r\nline 3\r\n")));
    const QString id = QStringLiteral("100000000000000042");
    // The note file is not created beforehand; reading its body afterwards shows the import wrote
    // it.
    const NoteFile note(dir.filePath(id + QStringLiteral(".SKK")), id, keys);
    const Status imported = importDocumentToNote(path, note);
    ASSERT_TRUE(imported) << imported.error().text().toStdString();

    const Result<QByteArray> stored = note.readBody();
    ASSERT_TRUE(stored);
    const BodyReadResult read = BodyFormat::read(stored.value());
    ASSERT_TRUE(read.complete());
    EXPECT_EQ(plainText(read.body), QStringLiteral("第一行\n\nline 3\n"));
    // Every paragraph, and its first item, must carry style 0.
    for (const BodyParagraph& paragraph : read.body.paragraphs) {
        EXPECT_EQ(paragraph.style, 0);
        EXPECT_EQ(paragraph.items.first().style, 0);
    }
    EXPECT_TRUE(
        NoteBodies(dir.path() + QStringLiteral("/"), keys)
            .noteBodyHasWords(SearchMode::OneTerm, id, parseSearchWords(QStringLiteral("LINE 3")).folded));
}

TEST(ImportDocumentToNote, RefusesWhatItCannotReadAndLeavesTheNoteAsItWas) {
    QTemporaryDir dir;
    const KeyRing keys = keysIn(dir.path());
    const QString id = QStringLiteral("100000000000000043");
    const QString notePath = dir.filePath(id + QStringLiteral(".SKK"));
    // The note starts as an empty file, so a size of 0 at the end proves neither failed import
    // wrote to it.
    QFile(notePath).open(QIODevice::WriteOnly);
    const NoteFile note(notePath, id, keys);

    // Only a PNG signature: a file that is not text must be refused, with its path in the error.
    const QString picture = WriteFile(dir, QStringLiteral("photo.png"), QByteArray("\x89PNG"));
    const Status refused = importDocumentToNote(picture, note);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().path, picture);

    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const Status unread = importDocumentToNote(missing, note);
    ASSERT_FALSE(unread);
    EXPECT_EQ(unread.error().path, missing);
    EXPECT_EQ(QFile(notePath).size(), 0);
}
