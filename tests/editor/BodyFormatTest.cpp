/*
 * Checks that BodyFormat::read never gives up on a broken stored body. For each broken body it
 * returns whatever could be read, puts the reason first in its problems and keeps a sheet with at
 * least the fixed styles, and BodyDocument::fill must still show the result. Damaged inputs are
 * made by cutting or splicing the written fixture body, so they stay close to valid ones. Further
 * tests flip random bytes, check that text runs are cleaned and merged on reading, and check that
 * missing or undecodable pictures are reported but keep their key through fill and read.
 */
#include "editor/BodyFormat.h"

#include "EditorFixture.h"
#include "editor/BodyDocument.h"

#include <QRandomGenerator>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

// Only the written text is wanted, so the picture bytes the fixture puts into the local map are
// dropped.
QByteArray fullStored() {
    PictureMap pictures;
    return BodyFormat::write(test::fullBody(pictures));
}

// Expected paragraph count for cases where damage costs nothing or exactly one paragraph.
int fullParagraphs() {
    PictureMap pictures;
    return static_cast<int>(test::fullBody(pictures).paragraphs.size());
}

QByteArray replacedLine(QByteArray bytes, int line, const QByteArray& with) {
    QList<QByteArray> lines = bytes.split('\n');
    lines[line] = with;
    return lines.join('\n');
}

struct BadBody {
    const char* what;
    QByteArray bytes;
    // Compared with the paragraph count of the body that was read.
    int paragraphs;       // paragraphs that must still be read
    // Substring that must appear in problems.first().
    const char* mentions; // part of the first problem
};

TEST(BodyFormat, BadBodiesGiveWhatCanBeReadAndSayWhy) {
    const QByteArray full = fullStored();
    const int all = fullParagraphs();
    // Byte offset where the text of paragraph style 5 begins; cutting there leaves 6 whole
    // paragraphs for the reader.
    const int cut = full.indexOf("paragraph style 5");
    // Only the version number changes, so every paragraph is still read while the newer format is
    // reported.
    const QByteArray newer = QByteArray(full).replace("\"version\":1", "\"version\":7");
    const QList<BadBody> cases = {
        {"empty", QByteArray(), 0, "empty"},
        {"blanks only", QByteArray("  \n "), 0, "empty"},
        {"old binary body", QByteArray("-8 1 0\r\n\x01\x02\xff\x00 binary", 19), 0, "nothing could be read"},
        {"JSON of another kind", QByteArray("{\"a\":1}"), 0, "not in this program's body format"},
        {"JSON array", QByteArray("[1,2]"), 0, "not in this program's body format"},
        {"cut inside the header", full.left(100), 0, "nothing could be read"},
        {"cut in the middle", full.left(cut), 6, "cut short; 6 paragraph(s)"},
        {"one damaged paragraph", replacedLine(full, 3, "{\"style\":0,\"items\":[{\"type\":\"te"), all - 1,
         "1 damaged paragraph(s) were left out"},
        {"newer version", newer, all, "newer version of the program (format 7)"},
        {"unknown item kind",
         replacedLine(full, 3,
                      "{\"style\":0,\"items\":[{\"type\":\"table\"},{\"type\":\"text\",\"text\":\"x\"}]},"),
         all, "kind this version does not know"},
        {"style numbers out of range",
         replacedLine(full, 3, "{\"style\":99,\"list\":5,\"items\":[{\"type\":\"text\",\"style\":-3}]},"),
         all, "paragraph style the body does not have"},
        {"picture name that climbs out",
         replacedLine(full, 3,
                      "{\"style\":0,\"items\":[{\"type\":\"picture\",\"name\":\"../../etc/passwd\"}]},"),
         all, "names this program does not make"},
    };
    for (const BadBody& c : cases) {
        SCOPED_TRACE(c.what);
        const BodyReadResult read = BodyFormat::read(c.bytes);
        // Must stop the case here: problems.first() below needs at least one problem.
        ASSERT_FALSE(read.complete());
        EXPECT_TRUE(read.problems.first().contains(QLatin1String(c.mentions)))
            << read.problems.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(read.body.paragraphs.size(), c.paragraphs);
        // Whatever was read has a full sheet and shows without trouble.
        EXPECT_GE(read.body.styles.text.size(), StyleSheet::kFixedTextStyles);
        EXPECT_GE(read.body.styles.paragraph.size(), StyleSheet::kFixedParagraphStyles);
        PictureMap pictures;
        QTextDocument document;
        // Only has to finish without trouble; the pictures it reports missing are not checked.
        BodyDocument::fill(document, read.body, pictures);
    }
}

// Damage anywhere in a body never stops reading or showing it.
TEST(BodyFormat, RandomDamageIsSurvived) {
    const QByteArray full = fullStored();
    // The fixed seed makes all 300 rounds repeat the same damage on every run.
    QRandomGenerator random(20121203);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = full;
        // bounded(1, 6) excludes 6, so each round overwrites 1 to 5 random bytes with random
        // values.
        for (int flips = random.bounded(1, 6); flips > 0; --flips) {
            damaged[random.bounded(static_cast<int>(damaged.size()))] =
                static_cast<char>(random.bounded(256));
        }
        const BodyReadResult read = BodyFormat::read(damaged);
        QTextDocument document;
        // With an empty picture map every picture is missing, which fill only reports.
        BodyDocument::fill(document, read.body, {});
        PictureMap pictures;
        const Body back = BodyDocument::read(document, read.body.styles, pictures);
        // A document always keeps at least one block, so a body read as empty comes back as one
        // paragraph.
        EXPECT_EQ(back.paragraphs.size(), std::max<qsizetype>(read.body.paragraphs.size(), 1));
    }
}

TEST(BodyFormat, RunsAreCleanedAndMergedOnReading) {
    // Within one paragraph: "\r\n", "\n" and U+2029 in a run become line separators, U+FFFC is
    // removed, the two adjacent style-2 runs merge, and the empty style-1 run is dropped. That
    // leaves the single item checked below, and the missing sheet and margins fall back to their
    // defaults.
    const QByteArray stored = R"({"format":"ZelkorNoteBody","version":1,"paragraphs":[
{"style":0,"items":[{"type":"text","style":2,"text":"a\r\nb\nc\u2029d\ufffc"},{"type":"text","style":2,"text":"e"},
{"type":"text","style":1,"text":""}]}]})";
    const BodyReadResult read = BodyFormat::read(stored);
    EXPECT_TRUE(read.complete()) << read.problems.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(read.body.paragraphs.size(), 1);
    ASSERT_EQ(read.body.paragraphs.first().items.size(), 1);
    EXPECT_EQ(read.body.paragraphs.first().items.first().text, QStringLiteral("a\u2028b\u2028c\u2028de"));
    EXPECT_EQ(read.body.styles, StyleSheet::standardSheet());
    EXPECT_EQ(read.body.margins, BodyMargins{});

    QTextDocument document;
    BodyDocument::fill(document, read.body, {});
    // Line separators stay inside one block instead of splitting it.
    EXPECT_EQ(document.blockCount(), 1);
}

TEST(BodyFormat, MissingPicturesKeepTheirPlaceAndAreReported) {
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    // The fixture stores exactly one picture, so its first key is the one the body refers to.
    const QString key = pictures.firstKey();
    QTextDocument document;
    const QStringList missing = BodyDocument::fill(document, body, {});
    ASSERT_EQ(missing.size(), 1);
    EXPECT_TRUE(missing.first().contains(key));
    // Bytes that are present but not an image give a different problem from bytes that are absent.
    const QStringList undecodable = BodyDocument::fill(document, body, {{key, QByteArrayLiteral("garbage")}});
    ASSERT_EQ(undecodable.size(), 1);
    EXPECT_TRUE(undecodable.first().contains(QLatin1String("could not be decoded")));

    // Read back, the picture keeps its key although its bytes were never at hand.
    PictureMap none;
    const Body back = BodyDocument::read(document, body.styles, none);
    // Paragraph 1, item 4 is the picture item in the fixture body.
    EXPECT_EQ(back.paragraphs.at(1).items.at(4).name, key);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
} // namespace zk
