/*
 * Table tests for parseSearchWords and matchWords. They check how a search text becomes a mode
 * plus a list of words, and how the folded words are then matched inside note text. Each row
 * carries the input, so a failure names the case.
 */
#include "panels/search/SearchWords.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// One row: the input text, the mode expected and the words expected after trimming and dropping
// empty pieces.
struct ParseCase {
    const char* text;
    SearchMode mode;
    QStringList words;
};

} // namespace

TEST(ParseSearchWords, SplitsAtBarsOrBlanksAndDropsEmptyPieces) {
    // A bar makes AnyWord and outranks blanks, so "apple pie|tart" keeps "apple pie" as one word.
    // Blanks alone give AllWords, the ideographic space U+3000 included, and a single word gives
    // OneTerm.
    const ParseCase cases[] = {
        {"apple", SearchMode::OneTerm, {QStringLiteral("apple")}},
        {"  apple  ", SearchMode::OneTerm, {QStringLiteral("apple")}},
        {"apple pie", SearchMode::AllWords, {QStringLiteral("apple"), QStringLiteral("pie")}},
        {"apple   pie ", SearchMode::AllWords, {QStringLiteral("apple"), QStringLiteral("pie")}},
        {"apple|pie", SearchMode::AnyWord, {QStringLiteral("apple"), QStringLiteral("pie")}},
        {"apple pie|tart", SearchMode::AnyWord, {QStringLiteral("apple pie"), QStringLiteral("tart")}},
        {"|apple||pie|", SearchMode::AnyWord, {QStringLiteral("apple"), QStringLiteral("pie")}},
        {"| | |", SearchMode::AnyWord, {}},
        {"|", SearchMode::AnyWord, {}},
        {"   ", SearchMode::OneTerm, {}},
        {"", SearchMode::OneTerm, {}},
        {"苹果\u3000派", SearchMode::AllWords, {QStringLiteral("苹果"), QStringLiteral("派")}},
        {"苹果派", SearchMode::OneTerm, {QStringLiteral("苹果派")}},
    };
    for (const ParseCase& c : cases) {
        const SearchWords parsed = parseSearchWords(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.mode, c.mode) << c.text;
        EXPECT_EQ(parsed.words, c.words) << c.text;
        // folded holds one entry per word; it is the form matchWords compares against.
        EXPECT_EQ(parsed.folded.size(), parsed.words.size()) << c.text;
    }
}

TEST(MatchWords, FoldsCaseAndFindsWordsInsideText) {
    struct MatchCase {
        const char* search;
        const char* text;
        bool match;
    };
    // Case is ignored for accented and full-width letters too, and a word matches anywhere inside
    // the text, so "apple" matches in "apples". An AnyWord piece such as "apple pie" must appear
    // as a whole. Simplified and traditional characters are not treated as the same.
    const MatchCase cases[] = {
        {"Apple", "green apple pie", true},
        {"apple", "GREEN APPLE PIE", true},
        {"apple pie", "pie made of apples", true},
        {"apple pie", "apple tart", false},
        {"apple|pie", "cherry pie", true},
        {"apple|pie", "cherry tart", false},
        {"apple pie|tart", "pie with apple", false},
        {"apple pie|tart", "an apple pie", true},
        {"apple pie|tart", "a TART", true},
        {"ÉCOLE", "une école", true},
        {"ＡＰＰＬＥ", "ａｐｐｌｅ", true},
        {"苹果", "今天吃了苹果派", true},
        {"果派", "今天吃了苹果派", true},
        {"苹果 咖啡", "今天吃了苹果派", false},
        {"苹果|咖啡", "今天吃了苹果派", true},
        {"蘋果", "今天吃了苹果派", false},
    };
    for (const MatchCase& c : cases) {
        const SearchWords words = parseSearchWords(QString::fromUtf8(c.search));
        EXPECT_EQ(matchWords(words.mode, QString::fromUtf8(c.text), words.folded), c.match)
            << c.search << " in " << c.text;
    }
}

// With no words, OneTerm and AllWords match any text, while AnyWord matches none.
TEST(MatchWords, EmptyListMatchesAllButNotAny) {
    EXPECT_TRUE(matchWords(SearchMode::OneTerm, QStringLiteral("x"), {}));
    EXPECT_TRUE(matchWords(SearchMode::AllWords, QStringLiteral("x"), {}));
    EXPECT_FALSE(matchWords(SearchMode::AnyWord, QStringLiteral("x"), {}));
}
