#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

BodyItem run(int style, const QString& text, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = text;
    item.tag = tag;
    return item;
}

BodyItem picture(const QString& key, int width = 0, int height = 0) {
    BodyItem item;
    item.kind = BodyItem::Kind::Picture;
    item.name = key;
    item.width = width;
    item.height = height;
    return item;
}

BodyParagraph paragraph(int style, QList<BodyItem> items) {
    BodyParagraph p;
    p.style = style;
    p.items = std::move(items);
    return p;
}

int textStyle(Body& body, const std::function<void(TextStyle&)>& change) {
    TextStyle style = body.styles.text.at(StyleSheet::kNormal);
    change(style);
    return body.styles.findOrAddText(style);
}

// A body with every kind of formatting the writer carries.
Body formattedBody(PictureMap& pictures) {
    Body body;
    const StoredPicture png = storablePicture(test::pictureBytes("png"));
    const StoredPicture jpg = storablePicture(test::pictureBytes("jpg", QColor(20, 160, 40)));
    pictures.insert(png.key, png.bytes);
    pictures.insert(jpg.key, jpg.bytes);

    const int bold = textStyle(body, [](TextStyle& s) { s.bold = true; });
    const int italic = textStyle(body, [](TextStyle& s) { s.italic = true; });
    const int underline = textStyle(body, [](TextStyle& s) { s.underline = true; });
    const int red = textStyle(body, [](TextStyle& s) { s.color = QColor(200, 0, 0); });
    const int big = textStyle(body, [](TextStyle& s) {
        s.pointSize = 18;
        s.fontFamily = QStringLiteral("Times New Roman");
    });
    const int marked = textStyle(body, [](TextStyle& s) { s.background = QColor(255, 255, 0); });
    ParagraphStyle spaced = body.styles.paragraph.at(0);
    spaced.rightIndent = 40;
    spaced.spaceBefore = 6;
    spaced.spaceAfter = 12;
    spaced.lineSpacing = 200;
    const int spacedStyle = body.styles.findOrAddParagraph(spaced);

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
    BodyParagraph line;
    line.line = HorizontalLine{2, QColor(0, 0, 255)};
    body.paragraphs.append(line);
    BodyParagraph broken = paragraph(0, {run(0, QStringLiteral("on a new page \U0001F600"))});
    broken.pageBreakBefore = true;
    body.paragraphs.append(broken);
    return body;
}

Body roundTrip(const Body& body, const PictureMap& pictures, PictureMap& readPictures,
               QByteArray* rtf = nullptr) {
    const QByteArray written = RtfWriter::writeBody(body, pictures);
    if (rtf) {
        *rtf = written;
    }
    QTextDocument document;
    const Status read = RtfReader::read(written, document);
    EXPECT_TRUE(read.ok()) << read.error().text().toStdString();
    return BodyDocument::read(document, StyleSheet::standardSheet(), readPictures);
}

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
    ASSERT_EQ(back.paragraphs.size(), body.paragraphs.size()) << rtf.toStdString();
    for (qsizetype p = 0; p < body.paragraphs.size(); ++p) {
        const BodyParagraph& want = body.paragraphs.at(p);
        const BodyParagraph& got = back.paragraphs.at(p);
        expectSameLayout(body.styles.paragraph.at(want.style), back.styles.paragraph.at(got.style), int(p));
        EXPECT_EQ(got.pageBreakBefore, want.pageBreakBefore) << "paragraph " << p;
        EXPECT_EQ(got.line, want.line) << "paragraph " << p;
        ASSERT_EQ(got.items.size(), want.items.size()) << "paragraph " << p;
        for (qsizetype i = 0; i < want.items.size(); ++i) {
            const BodyItem& a = want.items.at(i);
            const BodyItem& b = got.items.at(i);
            const QString where = QStringLiteral("paragraph %1 item %2").arg(p).arg(i);
            ASSERT_EQ(a.kind, b.kind) << where.toStdString();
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

TEST(RtfRoundTrip, WritesTheFileWholeAndNamesItOnError) {
    PictureMap pictures;
    QTextDocument document;
    BodyDocument::fill(document, formattedBody(pictures), pictures);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rtf"));
    ASSERT_TRUE(RtfWriter::writeFile(path, document, pictures).ok());
    QTextDocument again;
    ASSERT_TRUE(RtfReader::readFile(path, again).ok());
    EXPECT_EQ(again.toPlainText(), document.toPlainText());

    const QString blocked = dir.filePath(QStringLiteral("missing/folder/note.rtf"));
    const Status refused = RtfWriter::writeFile(blocked, document);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().path, blocked);
}

} // namespace
} // namespace zk
