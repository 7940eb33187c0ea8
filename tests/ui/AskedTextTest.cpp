/*
 * Checks three parts of the prompt layer: how a typed answer becomes what the caller receives, how
 * a dialog title is cut from the application title, and how ScriptedDialogs replays answers queued
 * before the questions come. A cancelled prompt gives the marker "[]". An answer that equals the
 * default once trimmed gives an empty string. Any other answer is trimmed, and its full-width
 * letters, digits, signs and ideographic blanks become their narrow forms. ScriptedDialogs is
 * scripted first, then asked. Each yes/no or text question takes the next queued answer, and every
 * call is recorded, showInfo included.
 */
#include "ui/AskedText.h"

#include "UiTestFiles.h"
#include "ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace Qt::StringLiterals;

// One table row: `what` labels the row in failure output, and `expected` is what
// normaliseAskedText must return for `typed` against `defaultText`.
struct AnswerCase {
    const char* what;
    std::optional<QString> typed; // no value: the prompt was cancelled
    QString defaultText;
    QString expected;
};

class AskedTextAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(AskedTextAnswer, IsNormalisedForTheCaller) {
    // The generated test names carry only the index, so streaming `what` is what identifies a
    // failing row.
    EXPECT_EQ(normaliseAskedText(GetParam().typed, GetParam().defaultText), GetParam().expected)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AskedTextAnswer,
    testing::Values(
        AnswerCase{"cancelled", std::nullopt, u"name"_s, u"[]"_s},
        AnswerCase{"cancelled without default", std::nullopt, QString(), u"[]"_s},
        AnswerCase{"default kept", u"name"_s, u"name"_s, QString()},
        AnswerCase{"default with blanks around", u"  name \t"_s, u"name"_s, QString()},
        AnswerCase{"only blanks", u"   "_s, u"name"_s, QString()},
        AnswerCase{"ideographic blanks only", u"\u3000\u3000"_s, QString(), QString()},
        AnswerCase{"new text trimmed", u"  新名字  "_s, u"name"_s, u"新名字"_s},
        AnswerCase{"full-width digits", u"\uFF11\uFF12\uFF13"_s, QString(), u"123"_s},
        AnswerCase{"full-width letters and signs", u"\uFF21\uFF42\uFF0B\uFF08\uFF09"_s, QString(),
                   u"Ab+()"_s},
        AnswerCase{"ideographic blank inside", u"a\u3000b"_s, QString(), u"a b"_s},
        AnswerCase{"Chinese text and punctuation kept", u"笔记。「一」"_s, QString(), u"笔记。「一」"_s},
        // Compared before conversion: a full-width spelling of the default is a new answer.
        AnswerCase{"full-width spelling of the default", u"\uFF11"_s, u"1"_s, u"1"_s},
        AnswerCase{"long answer is kept whole", QString(400, u'\uFF41'), QString(), QString(400, u'a')}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return "case" + std::to_string(info.index); });

TEST(DialogTitle, IsTheApplicationTitleUpToItsFirstBracket) {
    // Only the text before the first "(" is kept, so a title that opens with a bracket gives an
    // empty title.
    EXPECT_EQ(dialogTitle(u"ZelkorNoteBook 笔记本(V0.22) (beta)"_s), u"ZelkorNoteBook 笔记本"_s);
    EXPECT_EQ(dialogTitle(u"(only a bracket)"_s), QString());
    EXPECT_EQ(dialogTitle(QString()), QString());
    // Without a bracket the whole title stays rather than leaving every box untitled.
    EXPECT_EQ(dialogTitle(u"ZelkorNoteBook"_s), u"ZelkorNoteBook"_s);
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryQuestion) {
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    dialogs.answerNo();
    dialogs.typeText(u" \uFF17 "_s);
    dialogs.cancelText();

    dialogs.showInfo(u"done"_s);
    EXPECT_TRUE(dialogs.askYesNo(u"delete?"_s));
    EXPECT_FALSE(dialogs.askYesNo(u"save?"_s));
    EXPECT_EQ(dialogs.askText('n', u"size"_s, u"5"_s), u"7"_s);
    EXPECT_EQ(dialogs.askText('m', u"password"_s, QString()), u"[]"_s);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dialogs.unansweredCount(), 0);

    ASSERT_EQ(dialogs.questions().size(), 5);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Kind::Info);
    EXPECT_EQ(dialogs.questions()[3].textKind, 'n');
    EXPECT_EQ(dialogs.questions()[3].defaultText, u"5"_s);
    EXPECT_EQ(dialogs.questions()[4].text, u"password"_s);
}

// With nothing queued, askYesNo answers false and askText answers the cancelled marker, so an
// unscripted question reads as a refusal, and both are counted as unanswered.
TEST(ScriptedDialogs, AnUnexpectedQuestionChangesNothingAndIsCounted) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(dialogs.askYesNo(u"delete?"_s));
    EXPECT_EQ(dialogs.askText('s', u"name"_s, u"old"_s), u"[]"_s);
    EXPECT_EQ(dialogs.unansweredCount(), 2);
}

} // namespace
} // namespace zk
