/*
 * Exercises LibraryPassword against a library archive in a keyed temporary program folder. SetUp
 * writes a language file whose [Mess] texts become every prompt and notice, and gives the index
 * one notebook tab. The change and start helpers load a script of answers into ScriptedDialogs,
 * clear what it recorded, and run changePassword or startupCheck. Tests then check the returned
 * outcome, the prompts and notices seen, and the index text. When a script runs out, askText
 * answers "[]", which the password code handles as a cancel, so a short script ends a dialog
 * early.
 */
#include "store/LibraryPassword.h"

#include "StoreFixture.h"
#include "store/DataKeyWrap.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// Answers prompts from a script and records everything shown.
class ScriptedDialogs : public Dialogs {
public:
    // Consumed front to back by askText, one entry per prompt.
    QStringList answers;
    // Prompt texts in the order askText was called, so tests can check which questions were asked.
    QStringList prompts;
    // Every text passed to showInfo, such as wrong-password and removal notices.
    QStringList notices;

    void showInfo(const QString& text) override { notices.append(text); }
    // The single reply askYesNo gives to every question; it starts as no.
    bool yes = false;
    // Never cleared by the fixture helpers, so it gathers the questions of a whole test.
    QStringList questions;

    bool askYesNo(const QString& text) override {
        questions.append(text);
        return yes;
    }
    // Every text request in these tests must be of kind 'm'; the third argument is ignored.
    QString askText(char kind, const QString& prompt, const QString&) override {
        EXPECT_EQ(kind, 'm');
        prompts.append(prompt);
        // An exhausted script yields "[]", the cancel answer, rather than an empty string, which
        // the tests use as a separate answer.
        return answers.isEmpty() ? QStringLiteral("[]") : answers.takeFirst();
    }
};

class LibraryPasswordTest : public ::testing::Test {
protected:
    // Each key=value line under [Mess] is a text the password code shows, so tests compare prompts
    // and notices with these values, e.g. psr gives "Library password:".
    void SetUp() override {
        test::writeBytes(folder.filePath(QStringLiteral("lang.SEK")),
                         QStringLiteral("[Mess]\n"
                                        "psr=Library password:\n"
                                        "psOld=Old password:\n"
                                        "psNew=New password:\n"
                                        "psNewRep=Repeat it:\n"
                                        "psErr=Wrong password.\n"
                                        "psRepErr=They differ.\n"
                                        "psDel=Password removed.\n"
                                        "psRekey=New key?\n")
                             .toUtf8());
        // The index must exist with one notebook before a password can be stored in it; a failure
        // here aborts the test.
        ASSERT_TRUE(library.refreshNotebookTabs(QStringLiteral("Main"), ids));
    }

    // Clears prompts and notices but not questions; a failed Result marks the test failed and
    // returns Cancelled so the test can go on.
    LibraryPassword::Change change(const QStringList& answers) {
        dialogs.answers = answers;
        dialogs.prompts.clear();
        dialogs.notices.clear();
        Result<LibraryPassword::Change> result = password.changePassword();
        EXPECT_TRUE(result) << result.error().text().toStdString();
        return result ? result.value() : LibraryPassword::Change::Cancelled;
    }
    // Unwraps the Result directly, so it is used only where startupCheck is expected to succeed.
    LibraryPassword::StartupCheck start(const QStringList& answers) {
        dialogs.answers = answers;
        dialogs.prompts.clear();
        dialogs.notices.clear();
        return password.startupCheck().value();
    }
    LibraryPassword::StartupCheck start(const QString& answer) { return start(QStringList{answer}); }
    // The whole serialized index, or an empty array when it cannot be read, so before and after
    // states can be compared byte for byte.
    QByteArray indexText() {
        Result<IniDocument> index = library.readIndex();
        return index ? index->toText() : QByteArray();
    }

    // Members are built in declaration order: folder first, since the library, ids and language
    // paths come from it, and password last, from the three objects above it.
    test::KeyedProgramFolder folder;
    LibraryArchive library{folder.paths(), folder.scrambler()};
    IdIssuer ids{folder.paths().dataDir()};
    LanguageText language{folder.filePath(QStringLiteral("lang.SEK"))};
    ScriptedDialogs dialogs;
    LibraryPassword password{library, language, dialogs};
};

using Change = LibraryPassword::Change;
using Startup = LibraryPassword::StartupCheck;

// Before any password is set, start returns NoPassword.
TEST_F(LibraryPasswordTest, SetThenStartWithWrongAndRightAnswers) {
    EXPECT_EQ(start(QStringLiteral("anything")), Startup::NoPassword);
    EXPECT_FALSE(password.isSet().value());

    EXPECT_EQ(change({QStringLiteral("s3cret pw"), QStringLiteral("s3cret pw")}), Change::Set);
    EXPECT_EQ(dialogs.prompts, (QStringList{QStringLiteral("New password:"), QStringLiteral("Repeat it:")}));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_TRUE(password.isSet().value());

    // An empty answer and a cancel both end as Refused rather than Wrong, and neither shows the
    // wrong-password notice.
    EXPECT_EQ(start(QString()), Startup::Refused);
    EXPECT_EQ(start(QStringLiteral("[]")), Startup::Refused);
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_EQ(start(QStringLiteral("s3cret pw")), Startup::Unlocked);
    // A right first answer is asked for once and unlocks without a second prompt.
    EXPECT_EQ(dialogs.prompts, QStringList{QStringLiteral("Library password:")});
    EXPECT_TRUE(password.verify(QStringLiteral("s3cret pw")).value());
    // Verification is case sensitive: only the capital S differs here.
    EXPECT_FALSE(password.verify(QStringLiteral("S3cret pw")).value());
}

// A wrong answer is said and asked again; the third wrong one ends the start as a failure, a cancel quietly.
TEST_F(LibraryPasswordTest, WrongStartupAnswersAreSaidAndAskedAgainThreeTimes) {
    ASSERT_EQ(change({QStringLiteral("pw"), QStringLiteral("pw")}), Change::Set);
    const QString said = QStringLiteral("Wrong password.");
    // Two wrong answers give two notices, and the third answer unlocks.
    EXPECT_EQ(start({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("pw")}), Startup::Unlocked);
    EXPECT_EQ(dialogs.notices, QStringList({said, said}));
    // Three wrong answers end the check, so the fourth scripted answer is never asked for.
    EXPECT_EQ(start({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("pw")}),
              Startup::Wrong);
    EXPECT_EQ(dialogs.notices, QStringList({said, said, said}));
    EXPECT_EQ(dialogs.prompts.size(), LibraryPassword::kStartupAttempts);
    // A cancel after one wrong answer gives Refused, with only the one notice from that wrong
    // answer.
    EXPECT_EQ(start({QStringLiteral("a"), QStringLiteral("[]")}), Startup::Refused);
    EXPECT_EQ(dialogs.notices, QStringList{said});
}

// The check value is read from key MPS in the SET section of the index.
TEST_F(LibraryPasswordTest, IndexHoldsOnlyAnArgon2idCheckValue) {
    ASSERT_EQ(change({QStringLiteral("OpenSesame42"), QStringLiteral("OpenSesame42")}), Change::Set);
    const QByteArray text = indexText();
    const QString stored = library.readIndex()->value(QStringLiteral("SET"), QStringLiteral("MPS"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(text.contains("OpenSesame42"));
    // Nothing the scrambler could turn back into the password is kept either.
    const Result<QString> unscrambled = folder.scrambler().scramble(ScrambleDirection::Decode, 10, stored);
    EXPECT_FALSE(unscrambled && unscrambled.value() == QStringLiteral("OpenSesame42"));
    // The notebook sections are untouched.
    EXPECT_EQ(library.notebooks()->size(), 1);
    // Two libraries with the same password store different values (salted).
    EXPECT_NE(LibraryPassword::checkValue(QStringLiteral("OpenSesame42")).value(), stored);
}

// Each failed or cancelled change below must leave the index text exactly as it was after the
// first password.
TEST_F(LibraryPasswordTest, ChangeNeedsTheOldPasswordAndTwoEqualAnswers) {
    ASSERT_EQ(change({QStringLiteral("first"), QStringLiteral("first")}), Change::Set);
    const QByteArray withFirst = indexText();

    // With a password set, the old password is asked first; one wrong answer ends the change with
    // a notice.
    EXPECT_EQ(change({QStringLiteral("wrong")}), Change::WrongOld);
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("Wrong password.")});
    // A right old password, then two new answers that differ, ends with the mismatch notice.
    EXPECT_EQ(change({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("sec0nd")}),
              Change::Mismatch);
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("They differ.")});
    // Cancels at each step: an empty or "[]" old answer, and a script that runs out at the first
    // or the second new prompt.
    for (const QStringList& cancelled :
         {QStringList{QString()}, QStringList{QStringLiteral("[]")}, QStringList{QStringLiteral("first")},
          QStringList{QStringLiteral("first"), QStringLiteral("second")}}) {
        EXPECT_EQ(change(cancelled), Change::Cancelled);
        EXPECT_TRUE(dialogs.notices.isEmpty());
    }
    EXPECT_EQ(indexText(), withFirst);

    EXPECT_EQ(change({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}),
              Change::Set);
    // Unlike the first set, which opened with the new-password prompt, a change opens with the old
    // one.
    EXPECT_EQ(dialogs.prompts.first(), QStringLiteral("Old password:"));
    EXPECT_TRUE(password.verify(QStringLiteral("second")).value());
    EXPECT_FALSE(password.verify(QStringLiteral("first")).value());
}

// A change asks whether to re-key; only a yes gives the library a new data key. The first password re-keys
// without asking.
TEST_F(LibraryPasswordTest, ChangeOffersANewKey) {
    // Reads the wrapped data key from SET/DK and unwraps it with the given password, returning its
    // DataKey::kSize raw bytes, or an empty array when unwrapping fails.
    const auto dataKeyUnder = [&](const QString& password) {
        const QString stored = library.readIndex()->value(QStringLiteral("SET"), QStringLiteral("DK"));
        const Result<std::shared_ptr<const DataKey>> key = DataKeyWrap::unwrapWithPassword(stored, password);
        return key ? QByteArray(reinterpret_cast<const char*>(key.value()->bytes()), DataKey::kSize)
                   : QByteArray();
    };
    ASSERT_EQ(change({QStringLiteral("one"), QStringLiteral("one")}), Change::Set);
    // Setting the first password asks no question.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    const QByteArray first = dataKeyUnder(QStringLiteral("one"));
    ASSERT_FALSE(first.isEmpty());

    ASSERT_EQ(change({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("two")}), Change::Set);
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("New key?")});
    // A declined re-key keeps the same data key, now unwrapped with the new password.
    EXPECT_EQ(dataKeyUnder(QStringLiteral("two")), first);

    // From here on every re-key question is answered yes.
    dialogs.yes = true;
    ASSERT_EQ(change({QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("three")}), Change::Set);
    const QByteArray rekeyed = dataKeyUnder(QStringLiteral("three"));
    ASSERT_FALSE(rekeyed.isEmpty());
    EXPECT_NE(rekeyed, first);
    // After a re-key the index entry SET/DKS reads "1".
    EXPECT_EQ(library.readIndex()->value(QStringLiteral("SET"), QStringLiteral("DKS")), QStringLiteral("1"));
}

TEST_F(LibraryPasswordTest, EmptyNewPasswordRemovesItEveryTime) {
    ASSERT_EQ(change({QStringLiteral("pw"), QStringLiteral("pw")}), Change::Set);
    // An empty new password, entered twice after the right old one, removes the password and says
    // so.
    EXPECT_EQ(change({QStringLiteral("pw"), QString(), QString()}), Change::Removed);
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("Password removed.")});
    // With no password left, no old password is asked, so two empty answers remove again and give
    // the same notice.
    EXPECT_EQ(change({QString(), QString()}), Change::Removed);
    EXPECT_EQ(dialogs.notices, QStringList{QStringLiteral("Password removed.")});
    EXPECT_FALSE(password.isSet().value());
    dialogs.prompts.clear();
    // With no password, startupCheck asks nothing at all.
    EXPECT_EQ(start(QStringLiteral("pw")), Startup::NoPassword);
    EXPECT_TRUE(dialogs.prompts.isEmpty());
}

TEST_F(LibraryPasswordTest, BracketsBecomeRoundAndOnlyThatFormOpens) {
    // Ends are trimmed, CR and LF are dropped and square brackets become round ones: "  a[b]\r\nc
    // " becomes "a(b)c".
    EXPECT_EQ(LibraryPassword::cleanPassword(QStringLiteral("  a[b]\r\nc  ")), QStringLiteral("a(b)c"));
    ASSERT_EQ(change({QStringLiteral("[key]"), QStringLiteral("[key]")}), Change::Set);
    // The password was stored as "(key)"; typing the bracketed form at startup is refused, and
    // only the round form unlocks.
    EXPECT_EQ(start(QStringLiteral("[key]")), Startup::Refused);
    EXPECT_EQ(start(QStringLiteral("(key)")), Startup::Unlocked);
}

TEST_F(LibraryPasswordTest, DamagedLibraryIsAnErrorWithoutPrompts) {
    // Cutting the library file in half leaves an index that cannot be read.
    QByteArray bytes = test::readBytes(library.path());
    test::writeBytes(library.path(), bytes.left(bytes.size() / 2));
    // Answers are loaded so that any prompt would be recorded.
    dialogs.answers = {QStringLiteral("x"), QStringLiteral("x")};
    Result<Change> changed = password.changePassword();
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error().path, library.path());
    EXPECT_FALSE(password.startupCheck());
    EXPECT_TRUE(dialogs.prompts.isEmpty());
    // Neither failing call writes to the damaged file.
    EXPECT_EQ(test::readBytes(library.path()), bytes.left(bytes.size() / 2));
}

} // namespace
