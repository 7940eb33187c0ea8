/*
 * Checks the pinyin engine over the shared test table: readings chosen by phrase, traditional
 * characters, the per-word display text, UTF-16 positions around surrogate pairs and blank input.
 * It also checks tone-mark placement and the error a missing table gives. readings() turns a text
 * into one entry per word, either the marked reading or the raw text, and plainReading() flattens
 * that to one spaced line so a whole phrase can be compared at once.
 */
#include "speech/model/PinyinEngine.h"

#include "PinyinTestTable.h"
#include "speech/model/PinyinSyllable.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zk {
namespace {

const PinyinEngine& engine() {
    return testPinyinEngine();
}

// The readings of all words of a text, joined by " | ".
QString readings(const QString& text) {
    QStringList parts;
    // Words without a reading contribute their own text, so the entries together still cover the
    // whole input.
    for (const PinyinWord& word : engine().words(text))
        parts << (word.hasReading() ? word.marked() : word.text);
    return parts.join(QStringLiteral(" | "));
}

QString plainReading(const QString& text) {
    return readings(text).replace(QStringLiteral(" | "), QStringLiteral(" "));
}

struct PhraseCase {
    const char* phrase;
    const char* reading;
};

// Phrases whose characters read differently elsewhere; each must read as the phrase needs.
const PhraseCase polyphones[] = {
    {"银行", "yín háng"},
    {"行长", "háng zhǎng"},
    {"重庆", "chóng qìng"},
    {"长城", "cháng chéng"},
    {"音乐", "yīn yuè"},
    {"头发", "tóu fa"},
    {"一起", "yì qǐ"},
    {"快乐", "kuài lè"},
    {"重要", "zhòng yào"},
    {"重复", "chóng fù"},
    {"长大", "zhǎng dà"},
    {"行走", "xíng zǒu"},
    {"会计", "kuài jì"},
    {"开会", "kāi huì"},
    {"睡觉", "shuì jiào"},
    {"觉得", "jué de"},
    {"还是", "hái shì"},
    {"还钱", "huán qián"},
    {"数学", "shù xué"},
    {"目的", "mù dì"},
    {"的确", "dí què"},
    {"了解", "liǎo jiě"},
    {"朝代", "cháo dài"},
    {"便宜", "pián yi"},
    {"方便", "fāng biàn"},
    {"调查", "diào chá"},
    {"空调", "kōng tiáo"},
    {"人参", "rén shēn"},
    {"参加", "cān jiā"},
    {"投降", "tóu xiáng"},
    {"降落", "jiàng luò"},
    {"处理", "chǔ lǐ"},
    {"爱好", "ài hào"},
    {"一样", "yí yàng"},
    {"不要", "bú yào"},
    {"银行行长", "yín háng háng zhǎng"},
    {"长城很长", "cháng chéng hěn cháng"},
};

// The last two phrases put a character in two contexts at once: 行 reads háng in both 银行 and 行长,
// and 长 reads cháng both in 长城 and standing alone after 很.
TEST(PinyinEngine, ReadsPolyphonesAsTheirPhraseNeeds) {
    for (const PhraseCase& c : polyphones)
        EXPECT_EQ(plainReading(QString::fromUtf8(c.phrase)), QString::fromUtf8(c.reading)) << c.phrase;
}

TEST(PinyinEngine, ReadsTraditionalCharactersLikeSimplified) {
    EXPECT_EQ(plainReading(QStringLiteral("銀行行長")), QStringLiteral("yín háng háng zhǎng"));
    EXPECT_EQ(plainReading(QStringLiteral("頭髮")), QStringLiteral("tóu fa"));
    EXPECT_EQ(plainReading(QStringLiteral("重慶長城")), QStringLiteral("chóng qìng cháng chéng"));
}

TEST(PinyinEngine, ShowsMixedTextWordPerLineAndKeepsOtherTextAsItIs) {
    // 我去 is grouped as one word, and each word with a reading gets its own CRLF-ended line as
    // text(reading). Everything from the leading space on stays verbatim on the last line.
    EXPECT_EQ(engine().pinyinText(QStringLiteral("我去银行 at 9:00, OK?")),
              QStringLiteral("我去(wǒ qù)\r\n银行(yín háng)\r\n at 9:00, OK?"));
}

TEST(PinyinEngine, KeepsPositionsOfEmojiAndRareCharacters) {
    // An emoji and a character of CJK Extension B take two UTF-16 units each.
    const QString text = QStringLiteral("a😀银行𠀀b");
    // Worked positions: 'a' is one unit and the emoji two, so 银行 starts at 3. The words must tile
    // the text in order, so words[1] being 银行 means 'a😀' is the single first word.
    const QList<PinyinWord> words = engine().words(text);
    QString joined;
    for (const PinyinWord& word : words) {
        EXPECT_EQ(text.mid(word.start, word.length), word.text);
        joined += word.text;
    }
    EXPECT_EQ(joined, text);
    ASSERT_GE(words.size(), 3);
    EXPECT_EQ(words[1].marked(), QStringLiteral("yín háng"));
}

TEST(PinyinEngine, GivesBlankAndEmptyTextNoReading) {
    EXPECT_TRUE(engine().pinyinText(QString()).isEmpty());
    EXPECT_EQ(engine().pinyinText(QStringLiteral("  \n ")), QStringLiteral("  \n "));
}

TEST(PinyinSyllable, PlacesTheToneMarkByTheRules) {
    // Numbered syllables: 5 carries no mark and v becomes ü. In iu and ui the mark goes on the
    // second vowel, and a lone m or the e of er takes the mark.
    const PhraseCase cases[] = {{"zhang3", "zhǎng"}, {"lv4", "lǜ"},   {"lve4", "lüè"},
                                {"gou3", "gǒu"},     {"gui4", "guì"}, {"liu2", "liú"},
                                {"fa5", "fa"},       {"m2", "ḿ"},     {"er2", "ér"}};
    for (const PhraseCase& c : cases)
        EXPECT_EQ(toneMarked(QString::fromUtf8(c.phrase)), QString::fromUtf8(c.reading)) << c.phrase;
}

TEST(PinyinTable, ReportsAMissingFileByName) {
    const auto table = PinyinTable::load(QStringLiteral("/nonexistent/PinyinTable.txt"));
    ASSERT_FALSE(table);
    EXPECT_TRUE(table.error().text().contains(QStringLiteral("/nonexistent/PinyinTable.txt")));
}

} // namespace
} // namespace zk
