/*
 * Tests the synthesis path. SpeechScript::build turns a range of text into runs of tone-numbered
 * syllables, and SpeechSynth::synthesize renders a script at a speed into audio with timed
 * SpokenWord ranges. SpeechQueue cuts long text into stretches, and SpeechRequest::parse splits a
 * message into code and text. spokenTexts() maps each spoken word back to the text it covers.
 */
#include "speech/model/SpeechSynth.h"

#include "PinyinTestTable.h"
#include "speech/model/SpeechQueue.h"
#include "speech/model/SpeechRequest.h"
#include "speech/model/SpeechScript.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zk {
namespace {

// Each word covers the half-open UTF-16 range [start, end) of the source text.
QStringList spokenTexts(const QString& text, const SpeechAudio& audio) {
    QStringList spoken;
    for (const SpokenWord& word : audio.words)
        spoken << text.mid(word.start, word.end - word.start);
    return spoken;
}

TEST(SpeechSynth, MixedSentenceSelectsExactlyTheSpokenCharacters) {
    const QString text = QStringLiteral("我去银行 and then home，好吗？");
    const auto audio =
        SpeechSynth::synthesize(SpeechScript::build(testPinyinEngine(), text, 0, text.size()), 0);
    ASSERT_TRUE(audio) << qPrintable(audio.error().text());
    EXPECT_GT(audio->durationMs(), 1500);
    // Spaces, the full-width comma and the question mark are not words. Each Chinese character is
    // its own word, and each English word is kept whole.
    EXPECT_EQ(spokenTexts(text, audio.value()),
              QStringList({QStringLiteral("我"), QStringLiteral("去"), QStringLiteral("银"),
                           QStringLiteral("行"), QStringLiteral("and"), QStringLiteral("then"),
                           QStringLiteral("home"), QStringLiteral("好"), QStringLiteral("吗")}));
    for (qsizetype i = 1; i < audio->words.size(); ++i)
        EXPECT_LT(audio->words[i - 1].ms, audio->words[i].ms);
    EXPECT_LT(audio->words.back().ms, audio->durationMs());
}

TEST(SpeechSynth, FeedsPolyphonesAsTheirPhraseReads) {
    const QString text = QStringLiteral("行长在银行");
    const SpeechScript script = SpeechScript::build(testPinyinEngine(), text, 0, text.size());
    ASSERT_EQ(script.runs.size(), 1);
    // Every syllable, the last included, is followed by a space, and 行 is fed as hang2 both in 行长
    // and in 银行.
    EXPECT_EQ(script.runs[0].text, QStringLiteral("hang2 zhang3 zai4 yin2 hang2 "));
}

TEST(SpeechSynth, ReadsNeitherEmojiNorCharactersWithoutReadingButKeepsPositions) {
    const QString text = QStringLiteral("好😀ok𠀀好");
    const auto audio =
        SpeechSynth::synthesize(SpeechScript::build(testPinyinEngine(), text, 0, text.size()), 0);
    ASSERT_TRUE(audio);
    for (const SpokenWord& word : audio->words) {
        const QString spoken = text.mid(word.start, word.end - word.start);
        EXPECT_FALSE(spoken.contains(QStringLiteral("😀"))) << word.start;
    }
    EXPECT_TRUE(spokenTexts(text, audio.value()).contains(QStringLiteral("ok")));
}

TEST(SpeechSynth, FasterSpeedGivesShorterAudio) {
    const QString text = QStringLiteral("长城很长");
    const SpeechScript script = SpeechScript::build(testPinyinEngine(), text, 0, text.size());
    const auto slow = SpeechSynth::synthesize(script, -5);
    const auto fast = SpeechSynth::synthesize(script, 5);
    ASSERT_TRUE(slow && fast);
    // Slow must exceed one and a half times fast: for fast audio of 1000 ms, slow must exceed 1500
    // ms. The multiplication comes before the integer division, so no fraction is lost.
    EXPECT_GT(slow->durationMs(), fast->durationMs() * 3 / 2);
}

TEST(SpeechQueue, SpeaksHugeTextStretchByStretch) {
    QString text;
    // Repeats the phrase until the text reaches 10 MiB of UTF-16 units (10,485,760); only the
    // first stretch is taken.
    while (text.size() < 10 * 1024 * 1024)
        text += QStringLiteral("银行行长说：今天很忙。Hello there! ");
    SpeechQueue queue(testPinyinEngine(), text, 0, 0);
    const auto first = queue.next();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->words.isEmpty());
    EXPECT_LE(queue.position(), SpeechQueue::stretchLength);
    EXPECT_TRUE(text[queue.position() - 1] == QLatin1Char(' ') || text[queue.position() - 1] == QChar(u'。'));
    EXPECT_FALSE(queue.atEnd());
}

TEST(SpeechQueue, NeverCutsASurrogatePair) {
    QString text;
    // The text holds only supplementary characters, two units each, so every odd index is a low
    // half. stretchEnd starts from index 1, and the end it finds must not fall between two halves.
    while (text.size() < 2 * SpeechQueue::stretchLength)
        text += QStringLiteral("𠀀");
    const qsizetype end = SpeechQueue::stretchEnd(text, 1);
    EXPECT_FALSE(QChar::isLowSurrogate(text[end].unicode()));
}

struct RequestCase {
    const char* message;
    int code;
    SpeechRequest::Action action;
    const char* text;
};

TEST(SpeechRequest, ReadsTheCodeAndTheText) {
    // The first four characters are read as the code, signed ones included, while non-digits give
    // 0; the rest is the text, and a shorter message such as 01 is all code. Codes 1 and 2 map to
    // Speak and ShowPinyin, 0 to End, and 7 and -1 to LoadOnly.
    const RequestCase cases[] = {
        {"0001银行", 1, SpeechRequest::Speak, "银行"},
        {"0002行长", 2, SpeechRequest::ShowPinyin, "行长"},
        {"0000", 0, SpeechRequest::End, ""},
        {"abcd text", 0, SpeechRequest::End, " text"},
        {"0007seven", 7, SpeechRequest::LoadOnly, "seven"},
        {"-001minus", -1, SpeechRequest::LoadOnly, "minus"},
        {"01", 1, SpeechRequest::Speak, ""},
        {"", 0, SpeechRequest::End, ""},
    };
    for (const RequestCase& c : cases) {
        const SpeechRequest request = SpeechRequest::parse(QString::fromUtf8(c.message));
        EXPECT_EQ(request.code, c.code) << c.message;
        EXPECT_EQ(request.action(), c.action) << c.message;
        EXPECT_EQ(request.text, QString::fromUtf8(c.text)) << c.message;
    }
}

} // namespace
} // namespace zk
