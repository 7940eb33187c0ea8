/*
 * Checks compareTexts, which splits two texts into runs marked Same, Removed and Added, and
 * showChanges, which writes those runs into a QTextDocument. A table of cases covers word changes
 * in Latin text, character changes in Chinese, mixed scripts, characters beyond the basic plane
 * and empty inputs, each compared as the compact string describe makes. Two more tests check that
 * long texts change by whole lines and how the marks are formatted.
 */
#include "editor/TextChanges.h"

#include "editor/ChangesDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <ostream>

using namespace zk;

namespace {

using Kind = TextChange::Kind;

// One parameterised case: name labels the test, and expected is the run list compareTexts must
// return.
struct ChangeCase {
    const char* name;
    QString before;
    QString after;
    QList<TextChange> expected;
};

// Writes each run as "=[text] ", "+[text] " or "-[text] ", so a mismatch shows both whole
// sequences; any kind other than Same or Added prints as -.
QString describe(const QList<TextChange>& changes) {
    QString text;
    for (const TextChange& change : changes) {
        text += change.kind == Kind::Same    ? QStringLiteral("=")
                : change.kind == Kind::Added ? QStringLiteral("+")
                                             : QStringLiteral("-");
        text += QLatin1Char('[') + change.text + QStringLiteral("] ");
    }
    return text;
}

// Names the case in test reports, rather than its bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareTexts : public testing::TestWithParam<ChangeCase> {};

} // namespace

TEST_P(CompareTexts, MarksWhatWasRemovedAndAdded) {
    const ChangeCase& c = GetParam();
    const QList<TextChange> changes = compareTexts(c.before, c.after);
    EXPECT_EQ(describe(changes), describe(c.expected));
}

// The last argument turns each case's name into its test name, so names must be unique
// identifiers. In every replacement the expected Removed run comes before its Added run.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTexts,
    testing::Values(
        // Latin text changes by whole words: a word spelled differently is replaced, not patched.
        ChangeCase{"LatinWords",
                   QStringLiteral("the quick brown fox"),
                   QStringLiteral("the slow brown fox"),
                   {{Kind::Same, QStringLiteral("the ")},
                    {Kind::Removed, QStringLiteral("quick")},
                    {Kind::Added, QStringLiteral("slow")},
                    {Kind::Same, QStringLiteral(" brown fox")}}},
        ChangeCase{"SpellingIsAWordChange",
                   QStringLiteral("colour me"),
                   QStringLiteral("color me"),
                   {{Kind::Removed, QStringLiteral("colour")},
                    {Kind::Added, QStringLiteral("color")},
                    {Kind::Same, QStringLiteral(" me")}}},
        // Chinese has no spaces between words: it changes character by character.
        ChangeCase{"ChineseCharacters",
                   QStringLiteral("今天天气很好。"),
                   QStringLiteral("今天天气不好。"),
                   {{Kind::Same, QStringLiteral("今天天气")},
                    {Kind::Removed, QStringLiteral("很")},
                    {Kind::Added, QStringLiteral("不")},
                    {Kind::Same, QStringLiteral("好。")}}},
        ChangeCase{"ChineseInsertion",
                   QStringLiteral("我们学习"),
                   QStringLiteral("我们一起学习"),
                   {{Kind::Same, QStringLiteral("我们")},
                    {Kind::Added, QStringLiteral("一起")},
                    {Kind::Same, QStringLiteral("学习")}}},
        ChangeCase{"MixedLatinAndChinese",
                   QStringLiteral("我用Qt写程序"),
                   QStringLiteral("我用Qt6写小程序"),
                   {{Kind::Same, QStringLiteral("我用")},
                    {Kind::Removed, QStringLiteral("Qt")},
                    {Kind::Added, QStringLiteral("Qt6")},
                    {Kind::Same, QStringLiteral("写")},
                    {Kind::Added, QStringLiteral("小")},
                    {Kind::Same, QStringLiteral("程序")}}},
        // A character beyond the basic plane is one unit, never split into its two halves.
        ChangeCase{"CharacterBeyondTheBasicPlane",
                   QStringLiteral("甲\U00020000乙"),
                   QStringLiteral("甲\U00020001乙"),
                   {{Kind::Same, QStringLiteral("甲")},
                    {Kind::Removed, QStringLiteral("\U00020000")},
                    {Kind::Added, QStringLiteral("\U00020001")},
                    {Kind::Same, QStringLiteral("乙")}}},
        ChangeCase{"EmptyBefore",
                   QString(),
                   QStringLiteral("new 文字"),
                   {{Kind::Added, QStringLiteral("new 文字")}}},
        ChangeCase{"EmptyAfter",
                   QStringLiteral("old 文字"),
                   QString(),
                   {{Kind::Removed, QStringLiteral("old 文字")}}},
        ChangeCase{"BothEmpty", QString(), QString(), {}},
        ChangeCase{"Unchanged",
                   QStringLiteral("same\nlines"),
                   QStringLiteral("same\nlines"),
                   {{Kind::Same, QStringLiteral("same\nlines")}}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// 9000 lines with one changed in the middle give four runs: the same lines before, the old line
// removed, the new line added and the same lines after. The changed runs are whole lines, newline
// included.
TEST(CompareTexts, LongTextsAreComparedByLines) {
    QString before;
    for (int line = 0; line < 9000; ++line) {
        before += QStringLiteral("line %1 of many words\n").arg(line);
    }
    QString after = before;
    after.replace(QStringLiteral("line 4500 of many words\n"), QStringLiteral("line 4500 changed\n"));
    const QList<TextChange> changes = compareTexts(before, after);
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes.at(1).kind, Kind::Removed);
    EXPECT_EQ(changes.at(1).text, QStringLiteral("line 4500 of many words\n"));
    EXPECT_EQ(changes.at(2).text, QStringLiteral("line 4500 changed\n"));
}

// Removed text is struck through and added text underlined, so the marks read without their colours.
TEST(ShowChanges, MarksReadWithoutColour) {
    QTextDocument document;
    // The first block holds the fragments "keep ", "old" and "new", and the second "图" and "[▣]";
    // the newline is a block boundary, not a fragment, so there are five formats. The removed
    // object replacement character appears as the bracketed mark and is struck through like other
    // removed text.
    showChanges(document, compareTexts(QStringLiteral("keep old\n图\uFFFC"), QStringLiteral("keep new\n图")));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("keep oldnew\n图[▣]"));
    QList<QTextCharFormat> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            formats.append(it.fragment().charFormat());
        }
    }
    ASSERT_EQ(formats.size(), 5);
    EXPECT_FALSE(formats.at(0).fontStrikeOut() || formats.at(0).fontUnderline());
    EXPECT_TRUE(formats.at(1).fontStrikeOut());
    EXPECT_TRUE(formats.at(2).fontUnderline());
    EXPECT_TRUE(formats.at(4).fontStrikeOut());
}
