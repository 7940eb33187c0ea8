/*
 * Checks that a note body written out as RTF and read back keeps its text, run formatting,
 * paragraph layout, pictures, jumps, lists and checkpoints. formattedBody builds a sample body and
 * fills a picture map beside it. roundTrip takes the body through RtfWriter::writeBody, into a
 * QTextDocument with RtfReader, and back out with BodyDocument::read against the standard style
 * sheet. The tests then compare each paragraph and item with what was sent. Styles are compared by
 * their looks rather than by index, because the body that comes back carries its own style table.
 * One test also hands the RTF to pandoc, when it is installed, to see that nested lists stay lists
 * to another reader.
 */
#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace zk {
namespace {

using test::checkpoint;

// Builds a text run whose tag is empty unless given; the jump runs below pass their target in it,
// and the round trip compares tags directly.
BodyItem run(int style, const QString& text, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = text;
    item.tag = tag;
    return item;
}

// Builds a picture item that names its bytes by key in a PictureMap; the first picture below keeps
// the 0 defaults and must read back with width and height still 0.
BodyItem picture(const QString& key, int width = 0, int height = 0) {
    BodyItem item;
    item.kind = BodyItem::Kind::Picture;
    item.name = key;
    item.width = width;
    item.height = height;
    return item;
}

// Takes the items by value and moves them in, so the braced lists at the call sites are not copied
// a second time.
BodyParagraph paragraph(int style, QList<BodyItem> items) {
    BodyParagraph p;
    p.style = style;
    p.items = std::move(items);
    return p;
}

// Copies the sheet's normal text style, applies the one change, and returns the index
// findOrAddText gives it in this body's own text table.
int textStyle(Body& body, const std::function<void(TextStyle&)>& change) {
    TextStyle style = body.styles.text.at(StyleSheet::kNormal);
    change(style);
    return body.styles.findOrAddText(style);
}

// A body with every kind of formatting the writer carries.
Body formattedBody(PictureMap& pictures) {
    Body body;
    // Two different pictures, the second with its own colour, so a swapped or merged picture after
    // reading shows up in the byte comparison.
    const StoredPicture png = storablePicture(test::pictureBytes("png"));
    const StoredPicture jpg = storablePicture(test::pictureBytes("jpg", QColor(20, 160, 40)));
    pictures.insert(png.key, png.bytes);
    pictures.insert(jpg.key, jpg.bytes);

    // Each style differs from normal in a single property, so a property lost on the trip fails at
    // exactly the run that carries it.
    const int bold = textStyle(body, [](TextStyle& s) { s.bold = true; });
    const int italic = textStyle(body, [](TextStyle& s) { s.italic = true; });
    const int underline = textStyle(body, [](TextStyle& s) { s.underline = true; });
    const int red = textStyle(body, [](TextStyle& s) { s.color = QColor(200, 0, 0); });
    const int big = textStyle(body, [](TextStyle& s) {
        s.pointSize = 18;
        s.fontFamily = QStringLiteral("Times New Roman");
    });
    const int marked = textStyle(body, [](TextStyle& s) { s.background = QColor(255, 255, 0); });
    // Copies paragraph style 0 and sets the right indent and the spacing fields, so
    // expectSameLayout has values other than the defaults to compare there.
    ParagraphStyle spaced = body.styles.paragraph.at(0);
    spaced.rightIndent = 40;
    spaced.spaceBefore = 6;
    spaced.spaceAfter = 12;
    spaced.lineSpacing = 200;
    const int spacedStyle = body.styles.findOrAddParagraph(spaced);

    // The second paragraph mixes CJK text with subscript and superscript runs, the third holds the
    // characters RTF treats as syntax ({ } and backslash) plus a tab, and the last item paragraph
    // is a bold run with empty text.
    body.paragraphs = {
        paragraph(0, {run(0, QStringLiteral("Plain, ")), run(bold, QStringLiteral("bold")),
                      run(0, QStringLiteral(" ")), run(italic, QStringLiteral("italic")),
                      run(underline, QStringLiteral(" underlined")), run(red, QStringLiteral(" red")),
                      run(big, QStringLiteral(" big")), run(marked, QStringLiteral(" marked"))}),
        paragraph(2,
                  {run(0, QStringLiteral("中文 centred H")), run(StyleSheet::kSubscript, QStringLiteral("2")),
                   run(0, QStringLiteral("O x")), run(StyleSheet::kSuperscript, QStringLiteral("2"))}),
        paragraph(3, {run(0, QStringLiteral("right {braces} \\ back\tslash"))}),
        paragraph(4, {run(0, QStringLiteral("justified with a first-line indent"))}),
        paragraph(1, {run(0, QStringLiteral("left indent "))}),
        paragraph(
            spacedStyle,
            {run(0, QStringLiteral("see ")),
             run(StyleSheet::kJump, QStringLiteral("the site"), QStringLiteral("https://example.com/a?b=1")),
             run(0, QStringLiteral(" or ")),
             run(StyleSheet::kJump, QStringLiteral("the anchor"), QStringLiteral("@01$2612131"))}),
        paragraph(0, {run(0, QStringLiteral("pictures ")), picture(png.key), run(0, QStringLiteral(" and ")),
                      picture(jpg.key, 48, 32)}),
        paragraph(0, {run(bold, QString())}),
    };
    // A paragraph that carries only a horizontal line and no items; its line value is compared
    // back as a whole.
    BodyParagraph line;
    line.line = HorizontalLine{2, QColor(0, 0, 255)};
    body.paragraphs.append(line);
    // Ends with a page break and a character beyond the basic multilingual plane, so text that
    // needs more than one 16-bit unit must also survive the 7-bit file.
    BodyParagraph broken = paragraph(0, {run(0, QStringLiteral("on a new page \U0001F600"))});
    broken.pageBreakBefore = true;
    body.paragraphs.append(broken);
    return body;
}

// Writes the body and, when asked, hands the raw RTF to the caller so failure messages can show
// it. A failed read is only an EXPECT, so the conversion still runs and the caller's size checks
// report what came back. Pictures found while reading go into readPictures under the names the
// reading side gives them, which is why the tests look up bytes through each side's own map.
Body roundTrip(const Body& body, const PictureMap& pictures, PictureMap& readPictures,
               QByteArray* rtf = nullptr) {
    const QByteArray written = RtfWriter::writeBody(body, pictures);
    if (rtf) {
        *rtf = written;
    }
    QTextDocument document;
    const Status read = RtfReader::read(written, document);
    EXPECT_TRUE(read.ok()) << read.error().text().toStdString();
    // Reads with the standard sheet, not the sent body's styles, so the returned body has its own
    // indices and every comparison must go through each body's table.
    return BodyDocument::read(document, StyleSheet::standardSheet(), readPictures);
}

// Compares looks field by field, so two styles at different indices in different tables still
// count as the same; where labels each failure with its paragraph and item.
void expectSameLook(const TextStyle& a, const TextStyle& b, const QString& where) {
    EXPECT_EQ(a.fontFamily, b.fontFamily) << where.toStdString();
    EXPECT_EQ(a.pointSize, b.pointSize) << where.toStdString();
    EXPECT_EQ(a.bold, b.bold) << where.toStdString();
    EXPECT_EQ(a.italic, b.italic) << where.toStdString();
    EXPECT_EQ(a.underline, b.underline) << where.toStdString();
    EXPECT_EQ(a.color, b.color) << where.toStdString();
    EXPECT_EQ(a.background, b.background) << where.toStdString();
    EXPECT_EQ(a.verticalShift, b.verticalShift) << where.toStdString();
    EXPECT_EQ(a.hyperlink, b.hyperlink) << where.toStdString();
}

// Compares layout fields only, so paragraph styles match by what they do even when their indices
// differ; index labels the failing paragraph.
void expectSameLayout(const ParagraphStyle& a, const ParagraphStyle& b, int index) {
    EXPECT_EQ(a.alignment, b.alignment) << "paragraph " << index;
    EXPECT_EQ(a.leftIndent, b.leftIndent) << "paragraph " << index;
    EXPECT_EQ(a.rightIndent, b.rightIndent) << "paragraph " << index;
    EXPECT_EQ(a.firstIndent, b.firstIndent) << "paragraph " << index;
    EXPECT_EQ(a.spaceBefore, b.spaceBefore) << "paragraph " << index;
    EXPECT_EQ(a.spaceAfter, b.spaceAfter) << "paragraph " << index;
    EXPECT_EQ(a.lineSpacing, b.lineSpacing) << "paragraph " << index;
}

TEST(RtfRoundTrip, BodyThroughRtfKeepsTextAndFormatting) {
    PictureMap pictures;
    const Body body = formattedBody(pictures);
    PictureMap readPictures;
    QByteArray rtf;
    const Body back = roundTrip(body, pictures, readPictures, &rtf);

    // The file is 7-bit text; everything beyond it travels as \u escapes.
    for (const char c : rtf) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
    // The RTF goes into the message so that a wrong paragraph count can be traced in the file
    // itself.
    ASSERT_EQ(back.paragraphs.size(), body.paragraphs.size()) << rtf.toStdString();
    for (qsizetype p = 0; p < body.paragraphs.size(); ++p) {
        const BodyParagraph& want = body.paragraphs.at(p);
        const BodyParagraph& got = back.paragraphs.at(p);
        // Each layout is looked up in its own body's paragraph table, since the two indices need
        // not be equal.
        expectSameLayout(body.styles.paragraph.at(want.style), back.styles.paragraph.at(got.style), int(p));
        EXPECT_EQ(got.pageBreakBefore, want.pageBreakBefore) << "paragraph " << p;
        EXPECT_EQ(got.line, want.line) << "paragraph " << p;
        ASSERT_EQ(got.items.size(), want.items.size()) << "paragraph " << p;
        for (qsizetype i = 0; i < want.items.size(); ++i) {
            const BodyItem& a = want.items.at(i);
            const BodyItem& b = got.items.at(i);
            const QString where = QStringLiteral("paragraph %1 item %2").arg(p).arg(i);
            ASSERT_EQ(a.kind, b.kind) << where.toStdString();
            // Picture names may change on reading, so the bytes behind each name are compared in
            // their own maps, together with the declared size.
            if (a.kind == BodyItem::Kind::Picture) {
                EXPECT_EQ(readPictures.value(b.name), pictures.value(a.name)) << where.toStdString();
                EXPECT_EQ(b.width, a.width) << where.toStdString();
                EXPECT_EQ(b.height, a.height) << where.toStdString();
                continue;
            }
            EXPECT_EQ(b.text, a.text) << where.toStdString();
            EXPECT_EQ(b.tag, a.tag) << where.toStdString();
            expectSameLook(body.styles.text.at(a.style), back.styles.text.at(b.style), where);
        }
    }
}

// Every listed paragraph uses list 0; each item's kind, text, name and tag are compared, so
// checkpoints and the jump run must come back with the same fields. The last paragraph checks that
// a list can start again after a plain paragraph.
TEST(RtfRoundTrip, ListsAndCheckpointsComeBackAsSuch) {
    Body body;
    const auto listed = [](int style, QList<BodyItem> items) {
        BodyParagraph p = paragraph(style, std::move(items));
        p.list = 0;
        return p;
    };
    body.paragraphs = {
        paragraph(0, {run(0, QStringLiteral("Before the list"))}),
        listed(0, {run(0, QStringLiteral("first item"))}),
        listed(0, {run(0, QStringLiteral("second ")),
                   checkpoint(QStringLiteral("Mark one"), QStringLiteral("2612131")),
                   run(0, QStringLiteral("item"))}),
        // Its own indents (left 50) and first-line indent (30) must not be taken for the list's.
        listed(1, {run(0, QStringLiteral("indented item"))}),
        listed(4, {run(0, QStringLiteral("justified item"))}),
        paragraph(
            0, {run(StyleSheet::kJump, QStringLiteral("back to the mark"), QStringLiteral("@01$2612131"))}),
        paragraph(0, {checkpoint(QStringLiteral("标记 {a}\\ b"), QString())}),
        listed(0, {run(0, QStringLiteral("a list after a paragraph"))}),
    };
    // Nothing goes in the picture map; readPictures only gives the reader somewhere to put any
    // pictures it makes.
    PictureMap none;
    PictureMap readPictures;
    QByteArray rtf;
    const Body back = roundTrip(body, none, readPictures, &rtf);
    ASSERT_EQ(back.paragraphs.size(), body.paragraphs.size()) << rtf.toStdString();
    for (qsizetype p = 0; p < body.paragraphs.size(); ++p) {
        const BodyParagraph& want = body.paragraphs.at(p);
        const BodyParagraph& got = back.paragraphs.at(p);
        // list is an index, so a paragraph read into another list, or out of any list, fails here.
        EXPECT_EQ(got.list, want.list) << "paragraph " << p;
        expectSameLayout(body.styles.paragraph.at(want.style), back.styles.paragraph.at(got.style), int(p));
        ASSERT_EQ(got.items.size(), want.items.size()) << "paragraph " << p;
        for (qsizetype i = 0; i < want.items.size(); ++i) {
            EXPECT_EQ(got.items.at(i).kind, want.items.at(i).kind) << "paragraph " << p << " item " << i;
            EXPECT_EQ(got.items.at(i).text, want.items.at(i).text) << "paragraph " << p << " item " << i;
            EXPECT_EQ(got.items.at(i).name, want.items.at(i).name) << "paragraph " << p << " item " << i;
            EXPECT_EQ(got.items.at(i).tag, want.items.at(i).tag) << "paragraph " << p << " item " << i;
        }
    }
}

// The list kind and depth of each paragraph as pandoc reads the file: "-" bulleted, "1" numbered, one
// character per level; "" outside lists.
void collectPandocItems(const QJsonValue& value, const QString& depth, QMap<QString, QString>& items) {
    // Array elements are walked with the same depth, so the items of one list share their depth.
    if (value.isArray()) {
        for (const QJsonValue& child : value.toArray()) {
            collectPandocItems(child, depth, items);
        }
        return;
    }
    const QJsonObject node = value.toObject();
    const QString type = node.value(QStringLiteral("t")).toString();
    // Each BulletList adds '-' to the depth and walks its contents.
    if (type == QLatin1String("BulletList")) {
        collectPandocItems(node.value(QStringLiteral("c")), depth + QLatin1Char('-'), items);
    } else if (type == QLatin1String("OrderedList")) {
        // In pandoc's JSON an OrderedList holds its list attributes and then its items, so only
        // element 1 is walked, with '1' added to the depth.
        collectPandocItems(node.value(QStringLiteral("c")).toArray().at(1), depth + QLatin1Char('1'), items);
    } else if (type == QLatin1String("Para") || type == QLatin1String("Plain")) {
        // Para and Plain blocks are the leaves: Space nodes become one space, and other inlines
        // give their string content, if any. The map is keyed by that text, so each list text in
        // the test must be unique or one would overwrite another.
        QString text;
        for (const QJsonValue& inline_ : node.value(QStringLiteral("c")).toArray()) {
            const QJsonObject piece = inline_.toObject();
            text += piece.value(QStringLiteral("t")).toString() == QLatin1String("Space")
                        ? QStringLiteral(" ")
                        : piece.value(QStringLiteral("c")).toString();
        }
        items.insert(text, depth);
    } else if (node.contains(QStringLiteral("blocks"))) {
        // Any other object with a blocks member is searched with the depth unchanged.
        collectPandocItems(node.value(QStringLiteral("blocks")), depth, items);
    }
}

// Builds nested bulleted and numbered lists from HTML, writes them with RtfWriter::write, and
// checks that our reader and, when available, pandoc both see the same nesting.
TEST(RtfRoundTrip, NestedAndNumberedListsAreListsToOtherReaders) {
    QTextDocument document;
    document.setHtml(QStringLiteral(
        "<p>Intro</p><ul><li>Apple</li><li>Pear<ul type=circle><li>Inner one</li><li>Inner two</li></ul></li>"
        "<li>Plum</li></ul><p>Between</p><ol><li>First</li><li>Second<ol type=a><li>Sub a</li>"
        "<li>Sub b</li></ol></li><li>Third</li></ol><p>End</p>"));
    const QByteArray rtf = RtfWriter::write(document);

    // Ours: bulleted and numbered levels are lists again.
    QTextDocument back;
    ASSERT_TRUE(RtfReader::read(rtf, back).ok());
    QStringList shown;
    // Each block shows as indent:text inside a list and as bare text outside one, so one
    // comparison checks both membership and depth.
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        shown.append(list ? QStringLiteral("%1:%2").arg(list->format().indent()).arg(block.text())
                          : block.text());
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Intro"), QStringLiteral("1:Apple"), QStringLiteral("1:Pear"),
                           QStringLiteral("2:Inner one"), QStringLiteral("2:Inner two"),
                           QStringLiteral("1:Plum"), QStringLiteral("Between"), QStringLiteral("1:First"),
                           QStringLiteral("1:Second"), QStringLiteral("2:Sub a"), QStringLiteral("2:Sub b"),
                           QStringLiteral("1:Third"), QStringLiteral("End")}))
        << rtf.toStdString();
    // The fourth block is "Inner one" from the ul type=circle, so its list must keep the circle
    // style.
    EXPECT_EQ(back.begin().next().next().next().textList()->format().style(), QTextListFormat::ListCircle);

    // The pandoc half checks an outside tool, so it is skipped, not failed, when pandoc is missing
    // or exits non-zero on the RTF.
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty()) {
        GTEST_SKIP() << "pandoc is not installed";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lists.rtf"));
    test::writeBytes(path, rtf);
    int code = -1;
    const QByteArray json = test::run(
        QStringLiteral("pandoc"),
        {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("json"), path},
        &code);
    if (code != 0) {
        GTEST_SKIP() << "this pandoc does not read RTF";
    }
    QMap<QString, QString> items;
    // The walk starts at the document's blocks with an empty depth, so text outside any list maps
    // to an empty string.
    collectPandocItems(QJsonDocument::fromJson(json).object().value(QStringLiteral("blocks")), {}, items);
    const QMap<QString, QString> expected = {{QStringLiteral("Intro"), QString()},
                                             {QStringLiteral("Apple"), QStringLiteral("-")},
                                             {QStringLiteral("Pear"), QStringLiteral("-")},
                                             {QStringLiteral("Inner one"), QStringLiteral("--")},
                                             {QStringLiteral("Inner two"), QStringLiteral("--")},
                                             {QStringLiteral("Plum"), QStringLiteral("-")},
                                             {QStringLiteral("Between"), QString()},
                                             {QStringLiteral("First"), QStringLiteral("1")},
                                             {QStringLiteral("Second"), QStringLiteral("1")},
                                             {QStringLiteral("Sub a"), QStringLiteral("11")},
                                             {QStringLiteral("Sub b"), QStringLiteral("11")},
                                             {QStringLiteral("Third"), QStringLiteral("1")},
                                             {QStringLiteral("End"), QString()}};
    EXPECT_EQ(items, expected) << json.toStdString();
}

// Writes a filled document to disk and reads it back by path, then writes into a folder that does
// not exist and expects the error to carry that path.
TEST(RtfRoundTrip, WritesTheFileWholeAndNamesItOnError) {
    PictureMap pictures;
    QTextDocument document;
    // The document is filled from the same sample body, so the file carries pictures and every
    // kind of formatting.
    BodyDocument::fill(document, formattedBody(pictures), pictures);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rtf"));
    ASSERT_TRUE(RtfWriter::writeFile(path, document, pictures).ok());
    QTextDocument again;
    ASSERT_TRUE(RtfReader::readFile(path, again).ok());
    // Only the plain text is compared here; formatting across the trip is checked by the body
    // tests.
    EXPECT_EQ(again.toPlainText(), document.toPlainText());

    // The temporary directory has no missing/folder subdirectory, so this path cannot be written.
    const QString blocked = dir.filePath(QStringLiteral("missing/folder/note.rtf"));
    const Status refused = RtfWriter::writeFile(blocked, document);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().path, blocked);
}

} // namespace
} // namespace zk
