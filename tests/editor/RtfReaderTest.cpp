/*
 * Checks RtfReader by reading RTF bytes or corpus files into a QTextDocument and then inspecting
 * the blocks, fragments, formats, tables and lists it built. Small helpers turn a document back
 * into text (read, words, squeezed), find the first fragment or paragraph holding a phrase
 * (formatOf, blockOf, blockHolding) and read table cells (cellText); the tests build on them. Most
 * tests use inline RTF, so each input sits beside its expected result. The corpus test reads every
 * file under corpusDir() and, where a reference text made by another reader exists, compares
 * against it. Helpers report a missing phrase as a non-fatal failure and return an empty value, so
 * the calling test keeps running.
 */
#include "editor/rtf/RtfReader.h"

#include "editor/TextFormats.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace zk {
namespace {

// ZK_TEST_SOURCE_DIR is joined to the literal by string-literal concatenation, so it must expand
// to a string literal; the corpus and its expected-striprtf folder live under this path.
QString corpusDir() {
    return QStringLiteral(ZK_TEST_SOURCE_DIR "/tests/editor/data/rtf");
}

// Reads `rtf` into a fresh document and returns its paragraphs. The reader's status goes to
// `status` only when one is given, so callers that want only text pass nothing. Table cells come
// out as paragraphs of their own, in document order, as the pandoc table test shows.
QString read(const QByteArray& rtf, Status* status = nullptr) {
    QTextDocument document;
    const Status read = RtfReader::read(rtf, document);
    if (status) {
        *status = read;
    }
    // Paragraphs joined by line ends; unlike toPlainText() this keeps no-break spaces.
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        paragraphs.append(block.text());
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// Words as a reader of the text sees them: blanks, table rules and object characters do not count.
QStringList words(const QString& text) {
    // Static, so the pattern is compiled once for all calls. The class holds whitespace, a literal
    // '|', U+2028, the no-break space U+00A0 and the object replacement character U+FFFC. A run of
    // them counts as one gap, and SkipEmptyParts drops the empty piece that a leading or trailing
    // gap would leave.
    static const QRegularExpression gaps(QStringLiteral("[\\s|\\x{2028}\\x{a0}\\x{fffc}]+"));
    return text.split(gaps, Qt::SkipEmptyParts);
}

// Joins the words with nothing between them, so a word can be found wherever two readers broke
// lines or spaced text differently; e.g. "a b\nc" becomes "abc".
QString squeezed(const QString& text) {
    return words(text).join(QString());
}

// The first fragment of `document` holding `text`.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    // A match inside a longer fragment counts, so a short phrase such as "3" takes the first
    // fragment holding it anywhere. When nothing matches, ADD_FAILURE fails the test without
    // stopping it, and the default format returned makes the caller's own checks fail too.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text)) {
                return it.fragment().charFormat();
            }
        }
    }
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

// Same search as formatOf, but per paragraph: the first block whose text holds `text` gives its
// block format, or a default one after a non-fatal failure.
QTextBlockFormat blockOf(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text)) {
            return block.blockFormat();
        }
    }
    ADD_FAILURE() << "no paragraph holds " << text.toStdString();
    return {};
}

// One corpus file and its phrases. An empty list leaves only two checks: the text holds at least
// one word, and, where a reference text exists, each of its words appears.
struct CorpusCase {
    const char* file;
    // Phrases the text must hold; for files with a text made by another reader, every word of it counts too.
    QStringList phrases;
};

// Every .rtf file of the corpus must read without error into text with at least one word. It must
// contain its listed phrases and, when expected-striprtf holds a .txt of the same base name, every
// word of that reference.
TEST(RtfReader, ReadsEveryFileOfTheCorpusWithItsText) {
    const QList<CorpusCase> cases = {
        {"RtfPipe__Headings.rtf", {QStringLiteral("Heading 1"), QStringLiteral("Heading 3")}},
        {"RtfPipe__Hyperlink.rtf",
         {QStringLiteral("Include www link http://www.cnn.com/"), QStringLiteral("Hyperlink within doc")}},
        {"RtfPipe__Issue42.rtf", {QStringLiteral("Overview of Policy/Claims")}},
        {"RtfPipe__Issue53.rtf", {QStringLiteral("1)\tD")}},
        {"RtfPipe__ListWord.rtf", {QStringLiteral("Bullet 2"), QStringLiteral("List 2")}},
        {"striprtf__Example_text.rtf", {}},
        {"striprtf__Speiseplan_KW_32-33_Eybl.rtf", {}},
        {"striprtf__ansicpg1250.rtf", {}},
        {"striprtf__bytes.rtf", {QStringLiteral("справа № 127\\7798/17")}},
        {"striprtf__calcium_score.rtf", {}},
        {"striprtf__french.rtf", {}},
        {"striprtf__hyperlinks.rtf", {}},
        {"striprtf__issue_11.rtf", {QStringLiteral("测试")}},
        {"striprtf__issue_28.rtf", {QStringLiteral("印刷情况反映：")}},
        {"striprtf__issue_37.rtf", {}},
        {"striprtf__issue_55_1.rtf", {}},
        {"striprtf__line_break_textedit_mac.rtf", {}},
        {"striprtf__mac_textedit_hyperlink.rtf", {}},
        {"striprtf__nested_table.rtf", {}},
        {"striprtf__nutridoc.rtf", {}},
        {"striprtf__pages_table_sample.rtf", {}},
        {"striprtf__sample_3.rtf", {}},
        {"striprtf__simple_table.rtf", {}},
        {"striprtf__test_line_breaks_google_docs.rtf", {}},
        {"striprtf__unicode.rtf", {QStringLiteral("柔道")}},
    };
    const QDir corpus(corpusDir());
    // Counting the .rtf files against the cases makes a newly added corpus file fail here until it
    // gets a case.
    ASSERT_EQ(corpus.entryList({QStringLiteral("*.rtf")}).size(), cases.size())
        << "a corpus file has no case";
    for (const CorpusCase& c : cases) {
        const QString name = QString::fromUtf8(c.file);
        QTextDocument document;
        const Status status = RtfReader::readFile(corpus.filePath(name), document);
        // ASSERT ends the whole test at the first file that does not read, so the files after it
        // go unchecked in that run.
        ASSERT_TRUE(status.ok()) << c.file << ": " << status.error().text().toStdString();
        // toPlainText is enough here because phrases are compared as written; it turns no-break
        // spaces into ordinary spaces.
        const QString text = document.toPlainText();
        EXPECT_FALSE(words(text).isEmpty()) << c.file;
        for (const QString& phrase : c.phrases) {
            EXPECT_TRUE(text.contains(phrase)) << c.file << " lacks " << phrase.toStdString();
        }
        // completeBaseName drops only the last suffix, so "striprtf__french.rtf" looks for
        // "expected-striprtf/striprtf__french.txt".
        QFile expected(corpus.filePath(QStringLiteral("expected-striprtf/") +
                                       QFileInfo(name).completeBaseName() + QStringLiteral(".txt")));
        // A file with no reference text keeps only the word and phrase checks above.
        if (!expected.open(QIODevice::ReadOnly)) {
            continue;
        }
        // That reader writes a link's target in brackets after its text; ours keeps it in the link.
        QString reference = QString::fromUtf8(expected.readAll());
        reference.remove(QRegularExpression(QStringLiteral("\\(\"[^\"]*\"\\)")));
        // Each reference word is searched in our squeezed text. Word order and spacing differences
        // therefore do not matter; only the characters of each word must appear together.
        const QString ours = squeezed(text);
        for (const QString& word : words(reference)) {
            EXPECT_TRUE(ours.contains(word)) << c.file << " lacks " << word.toStdString();
        }
    }
}

TEST(RtfReader, DecodesCodePagesAndUnicodeEscapes) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const QList<Case> cases = {
        {"Western default", "{\\rtf1\\ansi caf\\'e9 na\\'efve}", QStringLiteral("café naïve")},
        {"GBK by the document code page", "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}",
         QStringLiteral("中文")},
        {"GBK trail byte written as a letter", "{\\rtf1\\ansi\\ansicpg936 \\'b0@}", QStringLiteral("癅")},
        {"Big5 by the font's character set",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset136 MingLiU;}}\\f1 \\'a4\\'a4\\'a4\\'e5}",
         QStringLiteral("中文")},
        {"Cyrillic font in a Western file",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
         QStringLiteral("Привет")},
        {"unicode with one stand-in", "{\\rtf1\\ansi\\uc1 \\u20013?\\u25991?}", QStringLiteral("中文")},
        {"unicode with two stand-in bytes", "{\\rtf1\\ansi\\uc2 \\u20013\\'d6\\'d0!}", QStringLiteral("中!")},
        {"negative unicode and a surrogate pair", "{\\rtf1\\ansi\\u-10179?\\u-8704?\\u-3?}",
         QStringLiteral("\U0001F600\uFFFD")},
        {"stand-in count ends with its group", "{\\rtf1\\ansi{\\uc3\\u8364?}ab}", QStringLiteral("€ab")},
        {"escaped specials and symbols", "{\\rtf1\\ansi a\\\\b\\{c\\}\\~d\\emdash\\tab e}",
         QStringLiteral("a\\b{c}\u00A0d\u2014\te")},
        {"symbol font bullet", "{\\rtf1{\\fonttbl{\\f2\\fcharset2 Symbol;}}{\\f2\\'b7}x}",
         QStringLiteral("\u2022x")},
        {"hidden text and skipped destinations",
         "{\\rtf1{\\info{\\title T}}{\\*\\unknown junk}{\\v hidden}shown{\\footnote note}}",
         QStringLiteral("shown")},
        {"old paragraph mark", "{\\rtf1 one\\\ntwo}", QStringLiteral("one\ntwo")},
        {"final paragraph mark ends the last paragraph", "{\\rtf1 one\\par two\\par}",
         QStringLiteral("one\ntwo")},
    };
    // Both checks are non-fatal, so every case runs and each failure names its case.
    for (const Case& c : cases) {
        Status status;
        EXPECT_EQ(read(c.rtf, &status), c.text) << c.name;
        EXPECT_TRUE(status.ok()) << c.name;
    }
}

TEST(RtfReader, ReadsCharacterAndParagraphFormats) {
    // Lengths are twips and become pixels at 15 twips each: \li600 gives 40, \ri300 gives 20,
    // \fi-150 gives -10, \sb120 gives 8 and \sa240 gives 16. \sl360 with \slmult1 is 360/240 = 1.5
    // lines, read as 150 percent proportional height. \fs36 is in half-points, giving 18 pt. \cf
    // and \highlight index the color table, whose first entry is empty, so 1 is red and 2 is blue.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\qc\\li600\\ri300\\fi-150\\sb120\\sa240\\sl360\\slmult1 "
        "{\\b bold}{\\i italic}{\\ul under}{\\strike gone}{\\cf1 red}{\\highlight2 marked}{\\fs36 big}"
        "x{\\super up}{\\sub down}{\\f1 song}\\par"
        "\\pard\\qr\\pagebb right\\par\\pard\\qj justified}";
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, document).ok());
    EXPECT_EQ(formatOf(document, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(formatOf(document, QStringLiteral("under")).fontUnderline());
    EXPECT_TRUE(formatOf(document, QStringLiteral("gone")).fontStrikeOut());
    EXPECT_EQ(formatOf(document, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(document, QStringLiteral("marked")).background().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatOf(document, QStringLiteral("big")).fontPointSize(), 18.0);
    // A run with no \fs of its own is expected at 12 pt.
    EXPECT_EQ(formatOf(document, QStringLiteral("bold")).fontPointSize(), 12.0);
    EXPECT_EQ(formatOf(document, QStringLiteral("up")).verticalAlignment(),
              QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(document, QStringLiteral("down")).verticalAlignment(),
              QTextCharFormat::AlignSubScript);
    // The second font name is hex-escaped and decoded through \fcharset134, so the family must
    // come out as the text shown.
    EXPECT_EQ(formatOf(document, QStringLiteral("song")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("宋体")});
    EXPECT_EQ(formatOf(document, QStringLiteral("bold")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("Arial")});

    const QTextBlockFormat first = blockOf(document, QStringLiteral("bold"));
    // Masking compares only the horizontal alignment bits of the block format.
    EXPECT_EQ(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.leftMargin(), 40);
    EXPECT_EQ(first.rightMargin(), 20);
    EXPECT_EQ(first.textIndent(), -10);
    EXPECT_EQ(first.topMargin(), 8);
    EXPECT_EQ(first.bottomMargin(), 16);
    EXPECT_EQ(first.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_EQ(first.lineHeight(), 150);
    const QTextBlockFormat right = blockOf(document, QStringLiteral("right"));
    EXPECT_EQ(right.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(right.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(blockOf(document, QStringLiteral("justified")).alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignJustify);
    // \pard resets paragraph properties, so the page break set on "right" must not carry into the
    // next paragraph.
    EXPECT_FALSE(blockOf(document, QStringLiteral("justified")).pageBreakPolicy() &
                 QTextFormat::PageBreak_AlwaysBefore);
}

TEST(RtfReader, TurnsHyperlinkFieldsIntoLinks) {
    QTextDocument document;
    ASSERT_TRUE(
        RtfReader::readFile(corpusDir() + QStringLiteral("/striprtf__hyperlinks.rtf"), document).ok());
    // The corpus file's HYPERLINK field must become anchor text whose href is the target.
    const QTextCharFormat link = formatOf(document, QStringLiteral("Wikipedia"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://www.wikipedia.org"));

    // The \\l switch makes the target a bookmark in the same document, read as "#mark". A field of
    // another kind, here PAGE, keeps only its result, as plain text.
    ASSERT_TRUE(RtfReader::read("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \\\\l \"mark\"}}{\\fldrslt inside}} "
                                "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}",
                                document)
                    .ok());
    EXPECT_EQ(formatOf(document, QStringLiteral("inside")).anchorHref(), QStringLiteral("#mark"));
    EXPECT_FALSE(formatOf(document, QStringLiteral("3")).isAnchor());
}

// Like blockOf but returns the block itself, so callers can ask for its list or put a cursor in
// it; an invalid block comes back after a non-fatal failure.
QTextBlock blockHolding(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text)) {
            return block;
        }
    }
    ADD_FAILURE() << "no paragraph holds " << text.toStdString();
    return {};
}

QString cellText(const QTextTable& table, int row, int column) {
    QTextCursor cursor = table.cellAt(row, column).firstCursorPosition();
    cursor.setPosition(table.cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Rows and cells as word processors write them (\intbl paragraphs), and as simpler writers do (\trowd
// without \intbl); a cell of two paragraphs, a header row, a fixed and a fitted column.
TEST(RtfReader, ReadsTablesAsTables) {
    // The two sources differ only in \pard\intbl, and both must give the same table. \trhdr marks
    // the first row as header. \cellx gives each cell's right edge in twips, so the first column
    // is 1500 twips = 100 pixels, fixed. The \clftsWidth1 before the second \cellx makes that
    // column's width variable.
    const QList<QByteArray> sources = {
        "{\\rtf1 before\\par\\trowd\\trhdr\\cellx1500\\clftsWidth1\\cellx3000\\pard\\intbl a\\cell "
        "b1\\par b2\\cell\\row\\trowd\\cellx1500\\clftsWidth1\\cellx3000\\pard\\intbl c\\cell d\\cell\\row"
        "\\pard after\\par}",
        "{\\rtf1 before\\par\\trowd\\trhdr\\cellx1500\\clftsWidth1\\cellx3000 a\\cell b1\\par b2\\cell\\row"
        "\\trowd\\cellx1500\\clftsWidth1\\cellx3000 c\\cell d\\cell\\row\\pard after\\par}"};
    for (const QByteArray& rtf : sources) {
        QTextDocument document;
        ASSERT_TRUE(RtfReader::read(rtf, document).ok());
        // "before" holds no letter a, so the first block holding "a" is the first cell and not the
        // text ahead of the table.
        const QTextTable* table = QTextCursor(blockHolding(document, QStringLiteral("a"))).currentTable();
        ASSERT_NE(table, nullptr) << rtf.constData();
        EXPECT_EQ(table->rows(), 2);
        EXPECT_EQ(table->columns(), 2);
        EXPECT_EQ(table->format().headerRowCount(), 1);
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 2);
        EXPECT_EQ(widths.at(0), QTextLength(QTextLength::FixedLength, 100));
        EXPECT_EQ(widths.at(1).type(), QTextLength::VariableLength);
        EXPECT_EQ(cellText(*table, 0, 0), QStringLiteral("a"));
        EXPECT_EQ(cellText(*table, 0, 1), QStringLiteral("b1\u2029b2"));
        EXPECT_EQ(cellText(*table, 1, 1), QStringLiteral("d"));
        // The paragraphs around the table stay outside it: the first block is "before", and the
        // block just before "after" still belongs to the same table.
        EXPECT_EQ(document.begin().text(), QStringLiteral("before"));
        EXPECT_EQ(document.lastBlock().text(), QStringLiteral("after"));
        EXPECT_EQ(QTextCursor(document.lastBlock().previous()).currentTable(), table);
    }
}

TEST(RtfReader, ReadsBulletedAndNumberedListsAsLists) {
    // Word's \ls lists and the older \pn form of simpler writers.
    QTextDocument word;
    ASSERT_TRUE(RtfReader::readFile(corpusDir() + QStringLiteral("/RtfPipe__ListWord.rtf"), word).ok());
    const QTextBlock bullet = blockHolding(word, QStringLiteral("Bullet 2"));
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullet.text(), QStringLiteral("Bullet 2")); // the list draws the marker
    const QTextBlock numbered = blockHolding(word, QStringLiteral("List 2"));
    ASSERT_NE(numbered.textList(), nullptr);
    EXPECT_EQ(numbered.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbered.text(), QStringLiteral("List 2"));

    QTextDocument old;
    ASSERT_TRUE(RtfReader::readFile(corpusDir() + QStringLiteral("/RtfPipe__Issue53.rtf"), old).ok());
    const QTextBlock first = blockHolding(old, QStringLiteral("A"));
    ASSERT_NE(first.textList(), nullptr);
    // A and C must share one QTextList, so their numbering continues across items instead of
    // restarting.
    EXPECT_EQ(first.textList(), blockHolding(old, QStringLiteral("C")).textList());
    EXPECT_EQ(first.text(), QStringLiteral("A"));

    struct Case {
        const char* name;
        QByteArray rtf;
        QString text; // of the paragraph holding "item"
        bool listed;
    };
    // A list table with one list, id 7, mapped to \ls3 by the override table. Level 0 has
    // \levelnfc23 and level 1 has \levelnfc0. The prefix leaves the document's outer group open,
    // and each case closes it.
    const QByteArray circles = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}"
                               "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid7}}"
                               "{\\*\\listoverridetable{\\listoverride\\listid7\\ls3}}";
    // \listtext is the marker as the writer drew it, and \ls9 names a list the file never defines.
    // For a defined list the marker text is dropped and the QTextList draws it. For an undefined
    // one, a number stays as text, a bullet still makes a list item, and a marker of blanks only
    // is dropped. A level format lists cannot draw also keeps its number as text.
    const QList<Case> cases = {
        {"a list the file does not define keeps a numbered marker",
         "{\\rtf1{\\listtext 3.\\tab}\\pard\\ls9 item\\par}", QStringLiteral("3.\titem"), false},
        {"a marker of blanks only leaves nothing",
         "{\\rtf1{\\listtext\\pard\\plain \\tab}\\pard\\ls9 item\\par}", QStringLiteral("item"), false},
        {"a bullet of a list the file does not define is a list item",
         "{\\rtf1{\\listtext \\'95\\tab}\\pard\\ls9 item\\par}", QStringLiteral("item"), true},
        {"a bullet and a tab typed as text are a list item",
         "{\\rtf1{\\pard\\li360\\fi-360 \\bullet\\tab item\\par}}", QStringLiteral("item"), true},
        {"a bulleted level", circles + "{\\listtext o\\tab}\\pard\\ls3\\ilvl0 item\\par}",
         QStringLiteral("item"), true},
        {"a numbered level of the same list", circles + "{\\listtext 1.\\tab}\\pard\\ls3\\ilvl1 item\\par}",
         QStringLiteral("item"), true},
        {"a level deeper than the list has shows its deepest",
         circles + "{\\listtext 1.\\tab}\\pard\\ls3\\ilvl8 item\\par}", QStringLiteral("item"), true},
        {"a level numbered in a way lists cannot draw keeps its number as text",
         "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc35{\\leveltext\\'02\\'00\\u12289?;}}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\ls3}}{\\listtext \\u19968?\\u12289?\\tab}"
         "\\pard\\ls3 item\\par}",
         QStringLiteral("\u4E00\u3001\titem"), false},
        {"a paragraph after \\pard leaves the list", circles + "\\pard\\ls3 one\\par\\pard item\\par}",
         QStringLiteral("item"), false},
        {"the last paragraph needs no mark", circles + "\\pard\\ls3 item}", QStringLiteral("item"), true},
    };
    // Each case reads into its own document. Text and list membership are checked separately, so a
    // case can fail on either.
    for (const Case& c : cases) {
        QTextDocument document;
        ASSERT_TRUE(RtfReader::read(c.rtf, document).ok()) << c.name;
        const QTextBlock block = blockHolding(document, QStringLiteral("item"));
        EXPECT_EQ(block.text(), c.text) << c.name;
        EXPECT_EQ(block.textList() != nullptr, c.listed) << c.name;
    }
    QTextDocument circle;
    // With no \ilvl, the item is expected on level 0 of the circles list, which must draw as
    // ListCircle.
    ASSERT_TRUE(RtfReader::read(circles + "\\pard\\ls3 item}", circle).ok());
    EXPECT_EQ(blockHolding(circle, QStringLiteral("item")).textList()->format().style(),
              QTextListFormat::ListCircle);
}

// Office suites mark Chinese runs bold with the associated properties of double-byte text; those given
// under \\rtlch are for right-to-left text only.
TEST(RtfReader, AppliesAssociatedPropertiesToTheRunsTheyGovern) {
    // \dbch and \loch choose which kind of run the associated properties (\ab, \ai, \aul, \afs,
    // \af) govern. \ab under \dbch bolds the double-byte run and \b under \loch bolds " bold". \ab
    // given under \rtlch leaves " latin" normal once \ltrch\loch follow. \afs40 is half-points, so
    // 20 pt. \af1 picks SimSun for the double-byte bytes after it.
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                           "\\pard\\plain{\\dbch\\ab\\dbch \\u39033?\\u30446?}{\\loch\\b\\loch  bold}"
                           "{\\loch  plain}{\\rtlch\\ab \\ltrch\\loch  latin}"
                           "{\\dbch\\ai\\aul\\afs40 \\u21488?}{\\loch\\f0\\dbch\\af1 \\'b0\\'a1}\\par}";
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, document).ok());
    // Each control word takes one following space as its end, so "\loch  bold" leaves one space
    // before the word.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("项目 bold plain latin台啊"));
    EXPECT_EQ(formatOf(document, QStringLiteral("项目")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(document, QStringLiteral(" bold")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(document, QStringLiteral(" plain")).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(document, QStringLiteral(" latin")).fontWeight(), QFont::Normal);
    const QTextCharFormat tai = formatOf(document, QStringLiteral("台"));
    EXPECT_TRUE(tai.fontItalic());
    EXPECT_TRUE(tai.fontUnderline());
    EXPECT_EQ(tai.fontPointSize(), 20.0);
    EXPECT_EQ(formatOf(document, QStringLiteral("啊")).fontFamilies().toStringList(),
              QStringList{QStringLiteral("SimSun")});
}

// pandoc ends each cell with a paragraph mark: it ends the cell's last paragraph and makes no empty one.
TEST(RtfReader, KeepsCellsWhoseParagraphsAllEndInAMark) {
    // Each cell's last paragraph ends in \par, and the first row has an extra \intbl before \row.
    // The table must still be two by two, with no empty paragraph after a cell's text.
    const QByteArray rtf =
        "{\\rtf1 before\\par{\\trowd\\cellx100\\cellx200\\intbl{{\\pard\\intbl a\\par}\\cell}"
        "{{\\pard\\intbl b\\par c\\par}\\cell}\\intbl\\row}"
        "{\\trowd\\cellx100\\cellx200\\pard\\intbl d\\cell e\\cell\\row}\\pard after\\par}";
    QTextDocument document;
    ASSERT_TRUE(RtfReader::read(rtf, document).ok());
    const QTextTable* table = QTextCursor(blockHolding(document, QStringLiteral("a"))).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(cellText(*table, 0, 0), QStringLiteral("a"));
    EXPECT_EQ(cellText(*table, 0, 1), QStringLiteral("b\u2029c"));
    EXPECT_EQ(cellText(*table, 1, 0), QStringLiteral("d"));
    // read() lists cell paragraphs in row order, so this also shows that no empty paragraph was
    // left in or around the table.
    EXPECT_EQ(read(rtf), QStringLiteral("before\na\nb\nc\nd\ne\nafter"));
}

TEST(RtfReader, ReadsBookmarksAsCheckpoints) {
    QTextDocument document;
    // Word marks the last edit and headings with hidden bookmarks no user made.
    ASSERT_TRUE(
        RtfReader::read("{\\rtf1 A{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}B"
                        "{\\*\\bkmkstart Place \\'e9}{\\*\\bkmkend Place \\'e9}C{\\v{\\*\\bkmkstart Hid}}}",
                        document)
            .ok());
    // Collects anchor names from checkpoint fragments only. _GoBack and the bookmark inside hidden
    // \v text must not appear, and the escaped name must match the decoded text.
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == kCheckpointObject) {
                names.append(format.anchorNames());
                // A checkpoint read from RTF carries no ObjectTag property.
                EXPECT_FALSE(format.hasProperty(BodyProperty::ObjectTag));
            }
        }
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("Place é")});
    // Any object replacement characters are removed first, so only the letters around the
    // bookmarks are compared.
    EXPECT_EQ(document.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ABC"));
}

TEST(RtfReader, RefusesWhatIsNotRtfAndSurvivesHostileNesting) {
    Status status;
    // Input that does not begin as RTF must give a failing status; its text is not checked.
    read("plain text", &status);
    EXPECT_FALSE(status.ok());

    // 100000 unclosed braces go far past RtfReader::kDeepestGroup, so the read must fail instead
    // of producing text.
    QByteArray deep = "{\\rtf1 start";
    deep.append(QByteArray(100000, '{'));
    deep.append("x");
    read(deep, &status);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().message.contains(QStringLiteral("levels deep")));

    // Nesting within the limit is followed, however it is closed.
    QByteArray nested = "{\\rtf1 ";
    // With the outer group, kDeepestGroup - 2 more braces reach a depth of kDeepestGroup - 1, just
    // inside the limit. The 999 closing braces outnumber the open ones whenever the limit is below
    // 1000, and surplus braces end the document.
    nested.append(QByteArray(RtfReader::kDeepestGroup - 2, '{'))
        .append("\\b inner")
        .append(QByteArray(999, '}'));
    EXPECT_EQ(read(nested, &status), QStringLiteral("inner"));
    EXPECT_TRUE(status.ok());

    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const QList<Case> damaged = {
        {"missing closing braces", "{\\rtf1 {\\b open {\\i more", QStringLiteral("open more")},
        {"extra closing braces end the document", "{\\rtf1 body}} after}", QStringLiteral("body")},
        {"broken hex escape", "{\\rtf1 a\\'zq b\\'", QStringLiteral("azq b")},
        {"huge parameters", "{\\rtf1\\fs99999999999999 x\\u999999999?y}", QStringLiteral("x\uFFFDy")},
        {"huge stand-in count", "{\\rtf1\\uc99999999\\u65 abcdefghijk}", QStringLiteral("Aijk")},
        {"binary data in text", "{\\rtf1 a\\bin3 xyzb\\bin999}", QStringLiteral("ab")},
        {"picture that is no picture", "{\\rtf1 a{\\pict\\pngblip 0011223344}b}", QStringLiteral("ab")},
    };
    for (const Case& c : damaged) {
        const QString text = read(c.rtf, &status);
        EXPECT_TRUE(status.ok()) << c.name;
        // startsWith rather than equality allows trailing text after the expected part.
        EXPECT_TRUE(text.startsWith(c.text)) << c.name << ": " << text.toStdString();
    }
}

} // namespace
} // namespace zk
