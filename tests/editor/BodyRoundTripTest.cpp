/*
 * Round trips among the three forms of a note body: a Body value, the bytes that BodyFormat writes
 * and reads, and a QTextDocument that BodyDocument fills and reads back. expectSameBody compares
 * sheet, margins, each paragraph's fields and each item, and describe prints an item's fields when
 * items differ. Other tests inspect the formats Qt itself sees after fill: alignment, margins,
 * anchors, image resources, rulers and page breaks. The rest check what read gives after editing
 * through cursors: typed text, applied formats, added pictures and a sheet changed by restyle.
 */
#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <gtest/gtest.h>

namespace zk {
namespace {

// Dumps every field that item equality compares. The three-string arg() fills %3, %4 and %5 in one
// call, after %1 and %2 were filled by the calls before it.
std::string describe(const BodyItem& item) {
    return QStringLiteral("kind %1 style %2 text \"%3\" name \"%4\" tag \"%5\" %6x%7")
        .arg(static_cast<int>(item.kind))
        .arg(item.style)
        .arg(item.text, item.name, item.tag)
        .arg(item.width)
        .arg(item.height)
        .toStdString();
}

// The size ASSERTs end the check before the indexed loops could run past the shorter list; EXPECTs
// elsewhere let one run report several differing fields.
void expectSameBody(const Body& expected, const Body& actual) {
    EXPECT_EQ(expected.styles, actual.styles);
    EXPECT_EQ(expected.margins, actual.margins);
    ASSERT_EQ(expected.paragraphs.size(), actual.paragraphs.size());
    for (qsizetype p = 0; p < expected.paragraphs.size(); ++p) {
        const BodyParagraph& want = expected.paragraphs.at(p);
        const BodyParagraph& got = actual.paragraphs.at(p);
        EXPECT_EQ(want.style, got.style) << "paragraph " << p;
        EXPECT_EQ(want.list, got.list) << "paragraph " << p;
        EXPECT_EQ(want.pageBreakBefore, got.pageBreakBefore) << "paragraph " << p;
        EXPECT_EQ(want.line, got.line) << "paragraph " << p;
        ASSERT_EQ(want.items.size(), got.items.size()) << "paragraph " << p;
        for (qsizetype i = 0; i < want.items.size(); ++i) {
            EXPECT_EQ(want.items.at(i), got.items.at(i))
                << "paragraph " << p << " item " << i << ": " << describe(want.items.at(i)) << " vs "
                << describe(got.items.at(i));
        }
    }
}

TEST(BodyRoundTrip, StoredFormatGivesTheBodyBack) {
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    // Write then read must lose nothing and report no problem.
    const BodyReadResult read = BodyFormat::read(BodyFormat::write(body));
    EXPECT_TRUE(read.complete()) << read.problems.join(QLatin1Char('\n')).toStdString();
    expectSameBody(body, read.body);
}

TEST(BodyRoundTrip, DocumentGivesTheBodyBackItemByItem) {
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    QTextDocument document;
    // Filling must not count as an edit, and with every picture supplied it reports nothing.
    EXPECT_TRUE(BodyDocument::fill(document, body, pictures).isEmpty());
    EXPECT_FALSE(document.isModified());

    // Read gets a copy it may add to; the equality after shows that pictures already known are
    // neither added again nor changed.
    PictureMap after = pictures;
    QStringList problems;
    const Body back = BodyDocument::read(document, body.styles, after, &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(after, pictures);
    expectSameBody(body, back);
}

TEST(BodyRoundTrip, DocumentShowsWhatQtDraws) {
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    QTextDocument document;
    BodyDocument::fill(document, body, pictures);

    // The fixture orders its paragraphs as: a first plain one, one holding links, anchor and
    // picture, a ruled line, then one with a page break before it.
    const QTextBlock first = document.begin();
    const QTextBlock links = first.next();
    const QTextBlock line = links.next();
    // The mask drops the vertical alignment bits, so only the horizontal part is compared.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(qRound(first.blockFormat().leftMargin()), 50);

    bool sawLink = false;
    bool sawAnchor = false;
    bool sawPicture = false;
    for (auto it = links.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.anchorHref() == QLatin1String("https://example.org/a?b=1")) {
            sawLink = format.isAnchor() && format.fontUnderline();
        }
        // A named anchor is how the checkpoint mark shows, with its own object type.
        if (format.anchorNames() == QStringList{QStringLiteral("chapter-2")}) {
            sawAnchor = format.isAnchor() && format.objectType() == kCheckpointObject;
        }
        if (format.isImageFormat()) {
            // The picture is drawn from a document resource found under the image format's name;
            // the fixture image is 24 pixels wide.
            const QVariant image =
                document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            sawPicture = image.userType() == QMetaType::QImage && image.value<QImage>().width() == 24;
        }
        // A former link keeps its target as a tag but is no anchor any more.
        if (it.fragment().text() == QLatin1String(" and a former link")) {
            EXPECT_FALSE(format.isAnchor());
        }
    }
    EXPECT_TRUE(sawLink);
    EXPECT_TRUE(sawAnchor);
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(line.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
    EXPECT_EQ(line.next().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    // The body margins end up on the root frame.
    EXPECT_EQ(qRound(document.rootFrame()->frameFormat().leftMargin()), 7);
    EXPECT_EQ(qRound(document.rootFrame()->frameFormat().bottomMargin()), 10);
}

TEST(BodyRoundTrip, TextTypedAfterObjectsStaysText) {
    PictureMap pictures;
    const Body body = test::fullBody(pictures);
    QTextDocument document;
    BodyDocument::fill(document, body, pictures);
    const QTextBlock links = document.begin().next();
    // Search starts at index 1 to pass over the first character and find the picture object after
    // it.
    const int pictureAt = links.text().indexOf(QChar::ObjectReplacementCharacter, 1);
    QTextCursor cursor(&document);
    cursor.setPosition(links.position() + pictureAt + 1);
    // Qt gives typed text the char format of the character before it, here an object format. Read
    // must still treat the text as plain text and join it to the item that follows, without a tag.
    cursor.insertText(QStringLiteral("after picture "));
    cursor.setPosition(links.position() + 1);
    cursor.insertText(QStringLiteral("after mark "));

    const Body back = BodyDocument::read(document, body.styles, pictures);
    EXPECT_EQ(back.styles, body.styles);
    const QList<BodyItem>& want = body.paragraphs.at(1).items;
    const QList<BodyItem>& got = back.paragraphs.at(1).items;
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.at(0), want.at(0));
    EXPECT_EQ(got.at(1).text, QStringLiteral("after mark ") + want.at(1).text);
    EXPECT_EQ(got.at(1).tag, QString());
    EXPECT_EQ(got.at(4), want.at(4));
    EXPECT_EQ(got.at(5).text, QStringLiteral("after picture ") + want.at(5).text);
    EXPECT_EQ(got.at(5).tag, QString());
}

// Formatting applied in the editor becomes a style of the sheet, appended once for equal formats.
TEST(BodyRoundTrip, ChangedFormatsBecomeStylesOfTheSheet) {
    // Default paragraph and item, so the body uses only the standard sheet.
    Body body;
    BodyParagraph p;
    BodyItem a;
    a.text = QStringLiteral("one two three");
    p.items = {a};
    body.paragraphs = {p};
    QTextDocument document;
    BodyDocument::fill(document, body, {});

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(&document);
    // Bolds "one" [0,3) and "three" [8,13), leaving " two " unchanged. That gives three items,
    // bold, plain, bold, and both bold runs share the one style appended to the sheet.
    for (const auto& [from, to] : {std::pair{0, 3}, std::pair{8, 13}}) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(bold);
    }
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The cursor is still in the only block, which gets centred alignment.
    cursor.mergeBlockFormat(centred);

    PictureMap pictures;
    const Body back = BodyDocument::read(document, body.styles, pictures);
    const int fixed = StyleSheet::kFixedTextStyles;
    ASSERT_EQ(back.styles.text.size(), fixed + 1);
    EXPECT_TRUE(back.styles.text.at(fixed).bold);
    EXPECT_FALSE(back.styles.text.at(fixed).standard);
    ASSERT_EQ(back.paragraphs.size(), 1);
    const QList<BodyItem>& items = back.paragraphs.first().items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).style, fixed);
    EXPECT_EQ(items.at(1).style, 0);
    EXPECT_EQ(items.at(2).style, fixed);
    // Centred "Left" is the fixed "Centered" style.
    EXPECT_EQ(back.paragraphs.first().style, 2);
    // The centred paragraph matches a fixed style, so the paragraph sheet gains nothing.
    EXPECT_EQ(back.styles.paragraph.size(), StyleSheet::kFixedParagraphStyles);
}

TEST(BodyRoundTrip, PicturesAddedToTheDocumentGetContentKeys) {
    QTextDocument document;
    // Empty body: the document holds a single empty block for the images below.
    BodyDocument::fill(document, Body{}, {});
    PictureMap pictures;
    // Content that decodes as a picture is stored in the map and gets a name back; other bytes
    // give an empty name.
    const QString pasted = BodyDocument::addPicture(document, pictures, test::pictureBytes("bmp"));
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_TRUE(BodyDocument::addPicture(document, pictures, QByteArrayLiteral("no picture")).isEmpty());

    // An image resource under a name of its own, as pasted HTML leaves it.
    const QImage blue = [] {
        QImage image(5, 5, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }();
    // This name is not a picture key, so read must encode the image and store it under a key made
    // from its content.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pasted.png")), blue);
    QTextCursor cursor(&document);
    QTextImageFormat first;
    first.setName(pasted);
    cursor.insertImage(first);
    QTextImageFormat second;
    second.setName(QStringLiteral("pasted.png"));
    // Each insertImage moves the cursor past its image, so the items come back in insertion order.
    cursor.insertImage(second);

    const Body body = BodyDocument::read(document, StyleSheet::standardSheet(), pictures);
    ASSERT_EQ(body.paragraphs.first().items.size(), 2);
    const QString bmpKey = body.paragraphs.first().items.at(0).name;
    const QString pastedKey = body.paragraphs.first().items.at(1).name;
    EXPECT_TRUE(bmpKey.endsWith(QLatin1String(".png"))) << bmpKey.toStdString(); // BMP is kept as PNG
    EXPECT_TRUE(isPictureKey(pastedKey));
    // One entry for the added BMP and one for the image resource encoded by read.
    EXPECT_EQ(pictures.size(), 2);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(pictures.value(pastedKey)));
    // The stored bytes decode to the same image, a blue pixel in the middle.
    EXPECT_EQ(stored.pixelColor(2, 2), QColor(Qt::blue));
}

TEST(BodyRoundTrip, RestyleFollowsAChangedSheet) {
    PictureMap pictures;
    Body body = test::fullBody(pictures);
    QTextDocument document;
    BodyDocument::fill(document, body, pictures);
    // Every text style and paragraph style 0 change before restyle is applied to the document.
    for (TextStyle& style : body.styles.text) {
        style.fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    }
    body.styles.paragraph[0].lineSpacing = 150;
    BodyDocument::restyle(document, body.styles);

    PictureMap after = pictures;
    const Body back = BodyDocument::read(document, body.styles, after);
    // Every format in the restyled document matches a sheet style again, so read appends none.
    EXPECT_EQ(back.styles, body.styles); // nothing had to be appended
    expectSameBody(body, back);
}

} // namespace
} // namespace zk
