/*
 * Tests the editor's anchors (check-points placed in a note body) and link tags on a QTextDocument
 * filled from a Body. Each test builds a Body from paragraphs of items, fills a document with it
 * through BodyDocument::fill, edits or queries it with the anchor and tag functions, and reads it
 * back through BodyDocument::read to show the change reaches stored items. The positions asserted
 * follow from the item texts, with each check-point taking one character position.
 */
#include "editor/Anchors.h"

#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/TextFormats.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace zk {
namespace {

using test::checkpoint;

const QDate kToday(2026, 12, 13);

// One text run in a style, with an optional link tag.
BodyItem text(const QString& characters, int style = StyleSheet::kNormal, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = characters;
    item.tag = tag;
    return item;
}

Body bodyOf(const QList<QList<BodyItem>>& paragraphs) {
    Body body;
    for (const QList<BodyItem>& items : paragraphs) {
        BodyParagraph paragraph;
        paragraph.items = items;
        body.paragraphs.append(paragraph);
    }
    return body;
}

// No pictures are involved, so an empty map does; styles come from the body the document was
// filled from.
Body readBack(const QTextDocument& document, const Body& filled) {
    PictureMap pictures;
    return BodyDocument::read(document, filled.styles, pictures);
}

// Only the tags matter to the functions given these anchors, so names and positions are
// placeholders.
QList<Anchor> anchorsWithTags(const QStringList& tags) {
    QList<Anchor> anchors;
    for (const QString& tag : tags) {
        anchors.append({QStringLiteral("n"), tag, 0});
    }
    return anchors;
}

TEST(Anchors, NewTagIsTodayWithTheSmallestFreeNumber) {
    // With no anchors the number is 1; a taken 1 gives 2; with 1 and 3 taken the gap 2 is chosen
    // whatever the list order; a tag with a different day part takes no number of today's.
    EXPECT_EQ(newAnchorTag({}, kToday), QStringLiteral("2612131"));
    EXPECT_EQ(newAnchorTag(anchorsWithTags({QStringLiteral("2612131")}), kToday), QStringLiteral("2612132"));
    EXPECT_EQ(newAnchorTag(anchorsWithTags({QStringLiteral("2612133"), QStringLiteral("2612131")}), kToday),
              QStringLiteral("2612132"));
    EXPECT_EQ(newAnchorTag(anchorsWithTags({QStringLiteral("2612121")}), kToday), QStringLiteral("2612131"));
}

TEST(Anchors, NamesAreCleaned) {
    EXPECT_EQ(cleanAnchorName(QStringLiteral("  first\r\n part ")), QStringLiteral("first part"));
    EXPECT_TRUE(cleanAnchorName(QStringLiteral(" \r\n ")).isEmpty());
}

TEST(Anchors, ListedInDocumentOrderWithTheirPlaces) {
    const Body body =
        bodyOf({{text(QStringLiteral("Intro ")), checkpoint(QStringLiteral("top"), QStringLiteral("1")),
                 text(QStringLiteral("more"))},
                {text(QStringLiteral("x"))},
                {checkpoint(QStringLiteral("end"), QStringLiteral("2"))}});
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    const QList<Anchor> anchors = anchorsOf(document);
    ASSERT_EQ(anchors.size(), 2);
    EXPECT_EQ(anchors.at(0).name, QStringLiteral("top"));
    EXPECT_EQ(anchors.at(0).tag, QStringLiteral("1"));
    // "Intro " has six characters, so the first check-point sits at 6.
    EXPECT_EQ(anchors.at(0).position, 6);
    EXPECT_EQ(anchors.at(1).name, QStringLiteral("end"));
    // 6 for "Intro ", one for the check-point and four for "more" end the first paragraph at 10;
    // its separator is 11, "x" is 12, the next separator 13, so the second check-point is at 14.
    EXPECT_EQ(anchors.at(1).position, 14);
    EXPECT_GT(documentPoint(document, anchors.at(1).position).y(),
              documentPoint(document, anchors.at(0).position).y());
    // The second anchor lies on a lower line, and the first is indented by the text before it.
    EXPECT_GT(documentPoint(document, anchors.at(0).position).x(), 0);

    EXPECT_EQ(anchorIndexAt(anchors, 6), 0);
    // A position counts for an anchor at its own place and the one just after it, so 8 belongs to
    // neither.
    EXPECT_EQ(anchorIndexAt(anchors, 7), 0);
    EXPECT_EQ(anchorIndexAt(anchors, 8), -1);
    EXPECT_EQ(anchorIndexAt(anchors, 14), 1);
}

TEST(Anchors, SetChangeAndRemoveAnAnchorAtTheCaret) {
    const Body body = bodyOf({{text(QStringLiteral("Chapter one"))}});
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    QTextCursor caret(&document);
    caret.setPosition(8);
    caret.setPosition(11, QTextCursor::KeepAnchor);
    // The selection covers "one" (8 to 11); the anchor goes to the selection's start.
    setAnchorAt(caret, QStringLiteral("one"), QStringLiteral("2612131"));
    QList<Anchor> anchors = anchorsOf(document);
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors.at(0).position, 8);

    caret.setPosition(8);
    // Setting an anchor again with the same tag renames the existing one rather than adding a
    // second.
    setAnchorAt(caret, QStringLiteral("the first"), QStringLiteral("2612131"));
    anchors = anchorsOf(document);
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors.at(0).name, QStringLiteral("the first"));

    const Body stored = readBack(document, body);
    // "Chapter ", the check-point and "one".
    ASSERT_EQ(stored.paragraphs.at(0).items.size(), 3);
    EXPECT_EQ(stored.paragraphs.at(0).items.at(1),
              checkpoint(QStringLiteral("the first"), QStringLiteral("2612131")));
    EXPECT_EQ(stored.paragraphs.at(0).items.at(2).tag, QString()) << "text after an anchor is no link";

    // Position 3 holds plain text, so nothing is removed.
    removeAnchor(document, 3);
    EXPECT_EQ(anchorsOf(document).size(), 1) << "not a check-point there";
    removeAnchor(document, 8);
    EXPECT_TRUE(anchorsOf(document).isEmpty());
    // Removing the anchor leaves the text exactly as before.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Chapter one"));
}

TEST(Anchors, JumpTargetsNameAnAnchorByTag) {
    const QList<Anchor> anchors = anchorsWithTags({QStringLiteral("2612131"), QStringLiteral("2612132")});
    // Targets are the "@01$" prefix plus a tag; a bare tag is taken as an address, and a prefix
    // with no tag matches nothing.
    EXPECT_EQ(anchorIndexOfTarget(anchors, QStringLiteral("@01$2612132")), 1);
    EXPECT_EQ(anchorIndexOfTarget(anchors, QStringLiteral("@01$2612139")), -1) << "anchor gone";
    EXPECT_EQ(anchorIndexOfTarget(anchors, QStringLiteral("2612132")), -1) << "an address";
    EXPECT_EQ(anchorIndexOfTarget(anchors, QStringLiteral("@01$")), -1);
}

TEST(SelectionTag, TagsExactlyTheSelectionAsOneUndoStep) {
    const Body body = bodyOf(
        {{text(QStringLiteral("go ")), text(QStringLiteral("there"), 1), text(QStringLiteral(" now"))}});
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    QTextCursor selection(&document);
    // From inside the first run to the exact start of the third: the third gets no tag.
    selection.setPosition(1);
    // "go " is 0 to 2, "there" 3 to 7, " now" starts at 8; the selection from 1 to 8 takes the end
    // of the first run and all of the second.
    selection.setPosition(8, QTextCursor::KeepAnchor);
    setSelectionTag(selection, body.styles, QStringLiteral("https://example.org/?a=1&b=2"));
    EXPECT_EQ(linkTargetAt(document, 0), QString());
    EXPECT_EQ(linkTargetAt(document, 1), QStringLiteral("https://example.org/?a=1&b=2"));
    EXPECT_EQ(linkTargetAt(document, 7), QStringLiteral("https://example.org/?a=1&b=2"));
    EXPECT_EQ(linkTargetAt(document, 8), QString());

    // One undo removes the whole tag, so it was applied as a single step.
    document.undo();
    EXPECT_EQ(linkTargetAt(document, 1), QString());
    EXPECT_EQ(linkTargetAt(document, 7), QString());
}

TEST(SelectionTag, MakesLinkStyledTextALinkAndTheTagSurvivesTheBody) {
    const Body body = bodyOf({{text(QStringLiteral("see ")), text(QStringLiteral("below"), StyleSheet::kJump),
                               checkpoint(QStringLiteral("b"), QStringLiteral("2612131"))}});
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    QTextCursor selection(&document);
    selection.setPosition(4);
    // "see " is 0 to 3, "below" 4 to 8 and the check-point 9; the selection covers both, yet the
    // check-point keeps its own tag.
    selection.setPosition(10, QTextCursor::KeepAnchor);
    setSelectionTag(selection, body.styles, QStringLiteral("@01$2612131"));

    QTextCursor at(&document);
    at.setPosition(6);
    EXPECT_TRUE(at.charFormat().isAnchor());
    EXPECT_EQ(at.charFormat().anchorHref(), QStringLiteral("@01$2612131"));
    EXPECT_EQ(anchorsOf(document).at(0).tag, QStringLiteral("2612131")) << "the anchor keeps its own tag";

    const Body stored = readBack(document, body);
    ASSERT_EQ(stored.paragraphs.at(0).items.size(), 3);
    EXPECT_EQ(stored.paragraphs.at(0).items.at(1),
              text(QStringLiteral("below"), StyleSheet::kJump, QStringLiteral("@01$2612131")));

    // An empty tag clears the link from the same selection.
    setSelectionTag(selection, body.styles, QString());
    EXPECT_FALSE(at.charFormat().isAnchor());
    EXPECT_EQ(linkTargetAt(document, 6), QString());
}

TEST(LinkRoundTrip, TargetsSurviveHtmlExportAndImport) {
    // The space, ampersand and quotes must survive HTML escaping and unescaping.
    const QString address = QStringLiteral("https://example.org/a b?x=1&y=\"2\"");
    const QString jump = QStringLiteral("@01$2612131");
    const Body body = bodyOf(
        {{text(QStringLiteral("web"), StyleSheet::kJump, address), text(QStringLiteral(" and ")),
          text(QStringLiteral("anchor"), StyleSheet::kJump, jump)},
         {checkpoint(QStringLiteral("here"), QStringLiteral("2612131")), text(QStringLiteral("end"))}});
    QTextDocument document;
    BodyDocument::fill(document, body, {});
    QTextDocument copy;
    copy.setHtml(document.toHtml());
    EXPECT_EQ(linkTargetAt(copy, 1), address);
    // " and " ends at 7, so 10 falls inside "anchor".
    EXPECT_EQ(linkTargetAt(copy, 10), jump);
    const Body stored = readBack(copy, body);
    EXPECT_EQ(stored.paragraphs.at(0).items.at(0).tag, address);
    EXPECT_EQ(stored.paragraphs.at(0).items.at(2).tag, jump);
}

} // namespace
} // namespace zk
