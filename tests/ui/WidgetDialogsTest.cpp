/*
 * Checks the widget dialogs end to end. Each test arms onNextModal before calling a WidgetDialogs
 * method, so its action runs inside the modal dialog's own event loop. There it reads what the
 * dialog shows and answers it, and afterwards the test checks the value the call returned. A
 * temporary language file gives the Ok and Cancel buttons replacement labels, and the application
 * display name supplies every title. The helpers find buttons, labels and edits by type, because
 * the toolkit builds the dialogs.
 */
#include "ui/WidgetDialogs.h"

#include "UiTestFiles.h"
#include "WidgetTestApp.h"
#include "ui/TitleRoom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace Qt::StringLiterals;

// Only visible buttons count, and the labels are sorted so the joined string does not depend on
// the platform's button order.
QStringList buttonTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            texts.append(button->text());
    }
    texts.sort();
    return texts;
}

// Types as the keyboard does, one key event a character, so the edit's validator sees every key.
void typeText(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
        // Key_unknown with the character as the event text makes the line edit insert that text,
        // just as an ordinary key press would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Both asserts stop the helper when the button box or the requested standard button is absent, so
// the test fails instead of clicking through a null pointer.
void clickButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(box);
    QAbstractButton* button = box->button(which);
    ASSERT_TRUE(button);
    button->click();
}

class WidgetDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        // This is set again for every test because one test sets a longer name. Titles are
        // expected to lose the parenthesised version part, so this name shows as its first two
        // words.
        QApplication::setApplicationDisplayName(u"ZelkorNoteBook 笔记本(V0.22)"_s);
        ASSERT_TRUE(dir_.isValid());
        languagePath_ = dir_.filePath(u"ZelkorNoteBook_GB.SEK"_s);
        // There are blanks around the Ok value, yet the button is expected to show the bare label,
        // so values are trimmed when read.
        ASSERT_TRUE(test::writeBytes(languagePath_, "[CAP]\nOk = 好的 \nCancel=算了\n"));
        owner_.setWindowTitle(u"main window"_s);
    }

    QApplication& app_ = test::widgetApp();
    QTemporaryDir dir_;
    QString languagePath_;
    QWidget owner_;
};

// A single Ok button carries the language file's label, and the box is parented to the owner
// window given to the constructor.
TEST_F(WidgetDialogsTest, InformationBoxHasOneRelabelledButtonAndTheShortTitle) {
    WidgetDialogs dialogs(languagePath_, &owner_);
    QString title, text, buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    test::onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        buttons = buttonTexts(box).join(u'|');
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.showInfo(u"已保存"_s);

    EXPECT_EQ(title, u"ZelkorNoteBook 笔记本"_s);
    // Short texts come back padded with trailing blanks; this three-character message gains nine.
    EXPECT_EQ(text, u"已保存"_s + QString(9, u' '));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(parent, &owner_);
    EXPECT_EQ(buttons, u"好的"_s);
}

// With no language file the toolkit's own Ok label stays. Only its being non-empty is checked,
// since the toolkit label depends on the locale.
TEST_F(WidgetDialogsTest, WithoutLanguageTextsTheToolkitLabelsStay) {
    WidgetDialogs dialogs(dir_.filePath(u"missing.SEK"_s), &owner_);
    QString okText;
    test::onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        okText = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.showInfo(u"done"_s);
    EXPECT_FALSE(okText.isEmpty());
}

TEST_F(WidgetDialogsTest, QuestionBoxAnswersYesOrNo) {
    WidgetDialogs dialogs(languagePath_, &owner_);
    // The same dialogs object answers both rounds: Yes must return true and No false, each from a
    // Question box with the short title.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        test::onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            icon = box->icon();
            title = box->windowTitle();
            box->button(answer)->click();
        });
        EXPECT_EQ(dialogs.askYesNo(u"删除吗？"_s), answer == QMessageBox::Yes);
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(title, u"ZelkorNoteBook 笔记本"_s);
    }
}

TEST_F(WidgetDialogsTest, TextPromptIsRelabelledAndItsAnswerNormalised) {
    WidgetDialogs dialogs(languagePath_, &owner_);
    QString label, title, buttons, edited;
    test::onNextModal([&](QWidget* modal) {
        ASSERT_TRUE(qobject_cast<QInputDialog*>(modal));
        label = modal->findChild<QLabel*>()->text();
        title = modal->windowTitle();
        buttons = buttonTexts(modal).join(u'|');
        auto* edit = modal->findChild<QLineEdit*>();
        // Selecting first makes the typed text replace the default instead of extending it.
        edit->selectAll();
        // Full-width letters and a digit with blanks around them: the edit keeps them exactly as
        // typed, while askText returns them trimmed and folded to plain "Ab1".
        typeText(edit, u"  \uFF21\uFF42\uFF11 "_s);
        edited = edit->text();
        clickButton(modal, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialogs.askText('s', u"书签名称"_s, u"旧名"_s), u"Ab1"_s);
    // The prompt gains a colon and fourteen trailing blanks.
    EXPECT_EQ(label, u"书签名称:"_s + QString(14, u' '));
    EXPECT_EQ(title, u"ZelkorNoteBook 笔记本"_s);
    EXPECT_EQ(buttons, u"好的|算了"_s);
    EXPECT_EQ(edited, u"  \uFF21\uFF42\uFF11 "_s);
}

TEST_F(WidgetDialogsTest, TextPromptGivesBracketsOnCancelAndNothingForTheUnchangedDefault) {
    WidgetDialogs dialogs(languagePath_, &owner_);
    test::onNextModal([](QWidget* modal) { clickButton(modal, QDialogButtonBox::Cancel); });
    // Cancel returns the two characters "[]", which keeps it apart from the empty string that Ok
    // on the untouched default returns below.
    EXPECT_EQ(dialogs.askText('s', u"name"_s, u"old"_s), u"[]"_s);

    QString shown;
    test::onNextModal([&](QWidget* modal) {
        shown = modal->findChild<QLineEdit*>()->text();
        clickButton(modal, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialogs.askText('s', u"name"_s, u"old"_s), QString());
    EXPECT_EQ(shown, u"old"_s);
}

// In 'm' mode the edit masks its text and returns it unchanged. In 'n' mode the echo stays normal
// but every non-digit key is refused, so "a1-b2 3" yields "123"; setText would bypass that check,
// hence typeText.
TEST_F(WidgetDialogsTest, MaskedPromptHidesTheTextAndDigitPromptTakesOnlyDigits) {
    WidgetDialogs dialogs(languagePath_, &owner_);
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    test::onNextModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        echo = edit->echoMode();
        typeText(edit, u"secret"_s);
        clickButton(modal, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialogs.askText('m', u"password"_s, QString()), u"secret"_s);
    EXPECT_EQ(echo, QLineEdit::Password);

    test::onNextModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        echo = edit->echoMode();
        typeText(edit, u"a1-b2 3"_s);
        clickButton(modal, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialogs.askText('n', u"size"_s, QString()), u"123"_s);
    EXPECT_EQ(echo, QLineEdit::Normal);
}

} // namespace
// A short message or prompt under a long program name: the title bar still shows the name whole.
TEST_F(WidgetDialogsTest, EveryBoxLeavesRoomForItsWholeTitle) {
    // This name is longer than the one SetUp sets, so each box must widen itself to show the whole
    // shortened title.
    QApplication::setApplicationDisplayName(u"ZelkorNoteBook 笔记本 2012 (V0.22)"_s);
    WidgetDialogs dialogs(languagePath_, &owner_);
    const std::function<void()> asks[] = {
        [&] { dialogs.showInfo(u"好"_s); },
        [&] { dialogs.askYesNo(u"删?"_s); },
        [&] { dialogs.askText('s', u"名"_s, QString()); },
    };
    for (const auto& ask : asks) {
        QString title;
        int width = 0;
        test::onNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            width = modal->width();
            // Closing ends each box without an answer; only the title and width recorded while it
            // showed are checked.
            modal->close();
        });
        ask();
        ASSERT_FALSE(title.isEmpty());
        // The streamed title identifies the box whose width fell short of what titleRoom asks for
        // it.
        EXPECT_GE(width, titleRoom(title)) << title.toStdString();
    }
}

} // namespace zk
