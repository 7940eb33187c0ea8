/*
 * Checks findNext and replaceAll on a QTextDocument through tables of cases plus a few single
 * tests. A found match is left as the caret's selection; a failed search puts the caret back at 0
 * with no selection, so the next search starts over from the top. replaceAll works only on the
 * caret's side in the search direction, returns how many it replaced and leaves the caret at 0. It
 * is also checked to undo as one step and to cross paragraph breaks in both directions.
 */
#include "editor/FindReplace.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <gtest/gtest.h>

namespace zk {
namespace {

// Designated initializers set one or two fields; the rest of FindOptions keeps its defaults, so
// down stays true unless it is given.
FindOptions up() {
    return {.down = false};
}
FindOptions wholeWord(bool down = true) {
    return {.down = down, .wholeWord = true};
}
FindOptions matchCase(bool down = true) {
    return {.down = down, .matchCase = true};
}

// -1 maps to characterCount() - 1, the last caret position, since the count includes the final
// paragraph separator: "ab ab ab" has 9 characters, so the caret goes to 8.
QTextCursor caretAt(QTextDocument& document, int position) {
    QTextCursor caret(&document);
    caret.setPosition(position < 0 ? document.characterCount() - 1 : position);
    return caret;
}

struct FindCase {
    const char* what;
    QString text;
    int caret; // -1: the end
    QString find;
    FindOptions options;
    int foundAt; // -1: not found
};

class FindNextCases : public testing::TestWithParam<FindCase> {};

// Comparing the selection with the document text at foundAt shows both where the match is and that
// it has the find text's length. A miss must leave the caret at 0 without a selection.
TEST_P(FindNextCases, SelectsTheOccurrenceOrGoesBackToTheStart) {
    const FindCase& c = GetParam();
    QTextDocument document(c.text);
    QTextCursor caret = caretAt(document, c.caret);
    const bool found = findNext(caret, c.find, c.options);
    EXPECT_EQ(found, c.foundAt >= 0);
    if (c.foundAt >= 0) {
        EXPECT_EQ(caret.selectionStart(), c.foundAt);
        EXPECT_EQ(caret.selectedText(), document.toPlainText().mid(c.foundAt, c.find.size()));
    } else {
        EXPECT_EQ(caret.position(), 0);
        EXPECT_FALSE(caret.hasSelection());
    }
}

// Matches of "ab" in "ab ab ab" start at 0, 3 and 6. Going down from caret 1 skips the one at 0
// and finds 3; going up from caret 5 finds 3, whose end is 5, and not 6; going up from 0 finds
// nothing. In "a b  a b" the text " a " starts at the second blank, position 4. An empty find text
// is never found.
INSTANTIATE_TEST_SUITE_P(
    Table, FindNextCases,
    testing::Values(
        FindCase{"any case", QStringLiteral("APPLE apple"), 0, QStringLiteral("apple"), {}, 0},
        FindCase{"match case", QStringLiteral("APPLE apple"), 0, QStringLiteral("apple"), matchCase(), 6},
        FindCase{"whole word skips a part", QStringLiteral("pineapple apple"), 0, QStringLiteral("apple"),
                 wholeWord(), 10},
        FindCase{"whole word only inside", QStringLiteral("pineapple"), 0, QStringLiteral("apple"),
                 wholeWord(), -1},
        FindCase{"down starts at the caret", QStringLiteral("ab ab ab"), 1, QStringLiteral("ab"), {}, 3},
        FindCase{"up from the end", QStringLiteral("ab ab ab"), -1, QStringLiteral("ab"), up(), 6},
        FindCase{"up starts at the caret", QStringLiteral("ab ab ab"), 5, QStringLiteral("ab"), up(), 3},
        FindCase{"up from the start", QStringLiteral("ab ab"), 0, QStringLiteral("ab"), up(), -1},
        FindCase{"not found", QStringLiteral("ab ab"), 3, QStringLiteral("xy"), {}, -1},
        FindCase{"blanks are searched", QStringLiteral("a b  a b"), 0, QStringLiteral(" a "), {}, 4},
        FindCase{"Chinese", QStringLiteral("我爱苹果和香蕉"), 0, QStringLiteral("苹果"), {}, 2},
        FindCase{"empty text", QStringLiteral("abc"), 1, QString(), {}, -1}),
    [](const testing::TestParamInfo<FindCase>& info) -> std::string {
        // gtest allows only letters, digits and underscores in parameter names, so "whole word
        // skips a part" becomes "whole_word_skips_a_part". The cast to unsigned char keeps
        // std::isalnum defined for the bytes of non-ASCII text.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// The first search selects 0 to 3; the second starts after that selection and selects 8; the third
// finds nothing and puts the caret at 0; the fourth therefore finds 0 again.
TEST(FindNext, NextSearchGoesOnAfterTheFoundTextAndWrapsThroughTheStart) {
    QTextDocument document(QStringLiteral("cat dog cat"));
    QTextCursor caret(&document);
    ASSERT_TRUE(findNext(caret, QStringLiteral("cat"), {}));
    ASSERT_TRUE(findNext(caret, QStringLiteral("cat"), {}));
    EXPECT_EQ(caret.selectionStart(), 8);
    EXPECT_FALSE(findNext(caret, QStringLiteral("cat"), {}));
    ASSERT_TRUE(findNext(caret, QStringLiteral("cat"), {}));
    EXPECT_EQ(caret.selectionStart(), 0);
}

struct ReplaceCase {
    const char* what;
    QString text;
    int caret; // -1: the end
    QString find;
    QString replacement;
    FindOptions options;
    QString result;
    int count;
};

class ReplaceAllCases : public testing::TestWithParam<ReplaceCase> {};

// replaceAll must end with the caret at 0 and no selection, as after a failed findNext.
TEST_P(ReplaceAllCases, ReplacesWhatFollowsTheCaretAndCounts) {
    const ReplaceCase& c = GetParam();
    QTextDocument document(c.text);
    QTextCursor caret = caretAt(document, c.caret);
    EXPECT_EQ(replaceAll(caret, c.find, c.replacement, c.options), c.count);
    EXPECT_EQ(document.toPlainText(), c.result);
    EXPECT_EQ(caret.position(), 0);
    EXPECT_FALSE(caret.hasSelection());
}

// Caret 1 in "a a a" skips the match at 0, giving "a x x"; going up from caret 3 takes only the
// matches at 0 and 2. Rows whose replacement contains the find text ("cats", "concat", "catcat")
// check that the search goes on past the inserted text instead of finding it again. "aaa" with
// "aa" gives one match in either direction: the result "aaaa" counts 1, so the inserted text is
// not searched.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllCases,
    testing::Values(ReplaceCase{"down",
                                QStringLiteral("a b a b"),
                                0,
                                QStringLiteral("a"),
                                QStringLiteral("x"),
                                {},
                                QStringLiteral("x b x b"),
                                2},
                    ReplaceCase{"only after the caret",
                                QStringLiteral("a a a"),
                                1,
                                QStringLiteral("a"),
                                QStringLiteral("x"),
                                {},
                                QStringLiteral("a x x"),
                                2},
                    ReplaceCase{"up only before the caret", QStringLiteral("a a a"), 3, QStringLiteral("a"),
                                QStringLiteral("x"), up(), QStringLiteral("x x a"), 2},
                    ReplaceCase{"contains the text, down",
                                QStringLiteral("cat cat"),
                                0,
                                QStringLiteral("cat"),
                                QStringLiteral("cats"),
                                {},
                                QStringLiteral("cats cats"),
                                2},
                    ReplaceCase{"contains the text, up", QStringLiteral("cat cat"), -1, QStringLiteral("cat"),
                                QStringLiteral("concat"), up(), QStringLiteral("concat concat"), 2},
                    ReplaceCase{"ends with the text, up", QStringLiteral("cat cat"), -1,
                                QStringLiteral("cat"), QStringLiteral("catcat"), up(),
                                QStringLiteral("catcat catcat"), 2},
                    ReplaceCase{"overlap with the insertion, up", QStringLiteral("aaa"), -1,
                                QStringLiteral("aa"), QStringLiteral("aaa"), up(), QStringLiteral("aaaa"), 1},
                    ReplaceCase{"overlap with the insertion, down",
                                QStringLiteral("aaa"),
                                0,
                                QStringLiteral("aa"),
                                QStringLiteral("aaa"),
                                {},
                                QStringLiteral("aaaa"),
                                1},
                    ReplaceCase{"match case", QStringLiteral("Cat cat"), 0, QStringLiteral("cat"),
                                QStringLiteral("dog"), matchCase(), QStringLiteral("Cat dog"), 1},
                    ReplaceCase{"any case",
                                QStringLiteral("Cat cAT"),
                                0,
                                QStringLiteral("cat"),
                                QStringLiteral("dog"),
                                {},
                                QStringLiteral("dog dog"),
                                2},
                    ReplaceCase{"whole word", QStringLiteral("cat concat cat"), 0, QStringLiteral("cat"),
                                QStringLiteral("dog"), wholeWord(), QStringLiteral("dog concat dog"), 2},
                    ReplaceCase{"whole word up", QStringLiteral("cat concat cat"), -1, QStringLiteral("cat"),
                                QStringLiteral("dog"), wholeWord(false), QStringLiteral("dog concat dog"), 2},
                    ReplaceCase{"by nothing",
                                QStringLiteral("a-b-c"),
                                0,
                                QStringLiteral("-"),
                                QString(),
                                {},
                                QStringLiteral("abc"),
                                2},
                    ReplaceCase{"Chinese",
                                QStringLiteral("苹果和苹果"),
                                0,
                                QStringLiteral("苹果"),
                                QStringLiteral("香蕉"),
                                {},
                                QStringLiteral("香蕉和香蕉"),
                                2},
                    ReplaceCase{"nothing matches",
                                QStringLiteral("abc"),
                                0,
                                QStringLiteral("x"),
                                QStringLiteral("y"),
                                {},
                                QStringLiteral("abc"),
                                0},
                    ReplaceCase{"empty find text",
                                QStringLiteral("abc"),
                                0,
                                QString(),
                                QStringLiteral("y"),
                                {},
                                QStringLiteral("abc"),
                                0}),
    [](const testing::TestParamInfo<ReplaceCase>& info) -> std::string {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// One undo() restores the whole original text, which holds only if all three replacements form one
// undo step.
TEST(ReplaceAll, IsOneUndoStep) {
    QTextDocument document(QStringLiteral("one two one two one"));
    QTextCursor caret(&document);
    ASSERT_EQ(replaceAll(caret, QStringLiteral("one"), QStringLiteral("three"), {}), 3);
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("one two one two one"));
}

// The text has four paragraphs, "x", "y x", an empty one and "x"; each loop pass builds a new
// document, searching down from the start and then up from the end, and both must replace all
// three.
TEST(ReplaceAll, ReachesAcrossParagraphsBothWays) {
    for (const bool down : {true, false}) {
        QTextDocument document(QStringLiteral("x\ny x\n\nx"));
        QTextCursor caret = caretAt(document, down ? 0 : -1);
        EXPECT_EQ(replaceAll(caret, QStringLiteral("x"), QStringLiteral("xx"), {.down = down}), 3);
        EXPECT_EQ(document.toPlainText(), QStringLiteral("xx\ny xx\n\nxx"));
    }
}

} // namespace
} // namespace zk
