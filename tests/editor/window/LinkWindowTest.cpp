/*
 * Drives the note editor window's find/replace box, anchor and hyperlink dialogs, and link
 * following through a test harness, then checks the editor's text, cursor, scroll bar, stored
 * history and the dialogs it was asked to show. Each test opens an empty note, fills its editor by
 * typing or by loading a body with `show`, and then calls the dialog's methods or clicks its
 * buttons directly. `init` runs before every test and rebuilds the settings file and its typed
 * histories, so every test starts with no stored find or replace history. Link following uses
 * either a fake platform that records shell calls or the real Linux one.
 */
#include "../EditorFixture.h"
#include "WindowHarness.h"
#include "common/LanguageText.h"
#include "common/SettingsFile.h"
#include "common/SettingsHistory.h"
#include "editor/Anchors.h"
#include "editor/BodyDocument.h"
#include "editor/TextFormats.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkDialog.h"
#include "editor/window/LinkFollow.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/FakePlatform.h"
#include "platform/LinuxPlatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace zk;
using zk::test::checkpoint;
using zk::test::Harness;
using zk::test::select;
using zk::test::type;

namespace {

const QString kNote = QStringLiteral("100000201201010001");

// Loads the English language file from the test data folder, so the button labels and messages
// compared below are the English ones.
LanguageText english() {
    return LanguageText(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/Language/ZelkorNoteBook_EN.SEK"));
}

// Writes a zero-byte file for the note and opens it, giving a window whose editor starts with no
// text.
NoteEditorWindow* openEmpty(Harness& h) {
    test::writeBytes(h.file(kNote), {});
    return h.open(kNote);
}

// Builds one body run. The default style is normal and the default tag is empty, so a plain call
// gives untagged normal text.
BodyItem run(const QString& text, int style = StyleSheet::kNormal, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = text;
    item.tag = tag;
    return item;
}

// Shows paragraphs in the window's editor as a loaded body.
void show(NoteEditorWindow& window, const QList<QList<BodyItem>>& paragraphs) {
    // The document is filled before `setBody` hands the editor the body's styles, so the editor
    // sees text that is already laid out.
    Body body;
    for (const QList<BodyItem>& items : paragraphs) {
        BodyParagraph paragraph;
        paragraph.items = items;
        body.paragraphs.append(paragraph);
    }
    BodyDocument::fill(*window.editor()->document(), body, {});
    window.editor()->setBody(body.styles, {});
}

// A line of text, many of which make a note long enough that a jump must scroll.
QList<BodyItem> filler() {
    return {run(QStringLiteral("line"))};
}

// Lists every entry in a combo box in index order, so a test can compare the whole list at once.
QStringList itemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

} // namespace

// Each private slot is run as a separate test case by the Qt test runner, with `init` called
// before each one.
class LinkWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void findKeepsBlanksAndStoresTrimmedLowerCaseHistory();
    void notFoundSaysSoAndStartsAgainFromTheTop();
    void historyKeepsTheNewestThirty();
    void replaceAllCountsAndReadOnlyChangesNothing();
    void replaceTakesTheSelectionAsItIs();
    void directionBoxesStayOpposite();
    void findBoxClosesWithItsWindow();
    void anchorBoxProposesTodaysFreeTag();
    void anchorListJumpsAndDeletesExactlyTheSelected();
    void hyperlinkBoxLinksTheSelection();
    void anchorLinksJumpWithoutAsking();
    void otherLinksAskBeforeTheDesktopOpensThem();
    void commandLineTargetsRunNothing();
    void ctrlClickOnALinkFollowsIt();
    void linkCursorShowsWhereAClickFollows();

private:
    // Shared by all test cases of one run; `init` removes the settings file inside it each time
    // rather than making a new folder.
    QTemporaryDir dir_;
    // Rebuilt in `init`. `histories_` holds a reference to it, so it is created first.
    std::unique_ptr<SettingsFile> settings_;
    std::unique_ptr<TypedHistories> histories_;
    LanguageText language_ = english();
    // Builds the find box setup from this test's histories and language plus the harness's
    // scripted dialogs, titled "Find"; the two trailing members are left default.
    FindBoxSetup findSetup(Harness& h) {
        return {histories_.get(), &h.dialogs, &language_, QStringLiteral("Find"), {}, {}};
    }
};

void LinkWindowTest::init() {
    QVERIFY(dir_.isValid());
    // Removing the file before opening it means a history written by an earlier test case cannot
    // leak into this one.
    QFile::remove(dir_.filePath(QStringLiteral("SetWindows.SEK")));
    settings_ = std::make_unique<SettingsFile>(dir_.filePath(QStringLiteral("SetWindows.SEK")));
    histories_ = std::make_unique<TypedHistories>(*settings_);
}

void LinkWindowTest::findKeepsBlanksAndStoresTrimmedLowerCaseHistory() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    type(*window, QStringLiteral("Apples: an apple a day, Apple"));
    window->editor()->moveCursor(QTextCursor::Start);
    // The find text keeps its leading and trailing blanks. The cursor was moved to the start, so
    // the search begins at position 0.
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QStringLiteral(" Apple "));
    QCOMPARE(box->windowTitle(), QStringLiteral("Find"));
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("ButtonFindN"))->text(),
             QStringLiteral("Find next"));

    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonFindN")), Qt::LeftButton);
    // The match ignores case and keeps the blanks. In "Apples: an apple a day, Apple", " apple "
    // begins at index 10, the blank after "an", so "Apples" at index 0 cannot match.
    QCOMPARE(window->editor()->textCursor().selectionStart(), 10);
    QCOMPARE(window->editor()->textCursor().selectedText(), QStringLiteral(" apple "));
    // The history stores the typed text trimmed and in lower case, so " Apple " is kept as
    // "apple".
    QCOMPARE(readHistory(*settings_, QStringLiteral("ComboBoxFind")), QStringList{QStringLiteral("apple")});
    QCOMPARE(box->findBox()->currentText(), QStringLiteral(" Apple ")); // the box keeps what was typed

    // An empty find box searches nothing and leaves the history alone.
    box->findBox()->setEditText(QString());
    box->findNextTyped();
    QCOMPARE(readHistory(*settings_, QStringLiteral("ComboBoxFind")), QStringList{QStringLiteral("apple")});
    // The question count stays at one after the empty search.
    QCOMPARE(h.dialogs.questions().size(), 1);
}

void LinkWindowTest::notFoundSaysSoAndStartsAgainFromTheTop() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    type(*window, QStringLiteral("one two one"));
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QStringLiteral("one"));
    // Clicking the up box switches the direction. Typing left the caret at the end, so the first
    // search upward finds the later "one" at 8.
    box->findChild<QCheckBox*>(QStringLiteral("CheckBoxUp"))->click();
    box->findNextTyped();
    QCOMPARE(window->editor()->textCursor().selectionStart(), 8);
    // Enter in the find box searches on.
    QTest::keyClick(box->findBox(), Qt::Key_Return);
    QCOMPARE(window->editor()->textCursor().selectionStart(), 0);
    // Two searches for the same text leave one history entry, because a repeat adds no new item.
    QCOMPARE(box->findBox()->count(), 1);
    // Searching up from 0 finds nothing more. The box reports this, then leaves the caret at 0
    // with no selection.
    box->findNextTyped();
    QCOMPARE(h.dialogs.questions().size(), 1);
    QCOMPARE(h.dialogs.questions().at(0).text, QStringLiteral("The text was not found\n\n\"one\""));
    QCOMPARE(window->editor()->textCursor().position(), 0);
    QVERIFY(!window->editor()->textCursor().hasSelection());
}

void LinkWindowTest::historyKeepsTheNewestThirty() {
    QStringList stored;
    // Stored newest first: word30 down to word1, thirty entries in all.
    for (int i = 30; i >= 1; --i)
        stored.append(QStringLiteral("word%1").arg(i));
    QVERIFY(settings_->update([&](IniDocument& doc) -> bool {
        for (const QString& word : stored)
            doc.setValue(QStringLiteral("ComboBoxFind"), word, QString());
        return true;
    }));
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QStringLiteral("NEW"));
    // The box loads the stored history in the order it was written.
    QCOMPARE(itemTexts(box->findBox()), stored);
    box->findNextTyped();
    box->findBox()->setEditText(QStringLiteral("Word5"));
    // "Word5" matches the stored "word5" in lower case, so the list does not grow, and "new" stays
    // first.
    box->findNextTyped();
    const QStringList kept = readHistory(*settings_, QStringLiteral("ComboBoxFind"));
    QCOMPARE(kept.size(), 30);
    QCOMPARE(kept.first(), QStringLiteral("new"));
    // Adding "new" to a full list of thirty drops the oldest entry, word1.
    QVERIFY(!kept.contains(QStringLiteral("word1")));
    QCOMPARE(box->findBox()->count(), 31); // the box shows every entry until it closes
}

void LinkWindowTest::replaceAllCountsAndReadOnlyChangesNothing() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    type(*window, QStringLiteral("cat and cat"));
    window->editor()->moveCursor(QTextCursor::Start);
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QStringLiteral("cat"));
    box->replaceBox()->setEditText(QStringLiteral("cats"));
    // Every "cat" becomes "cats". The closing message begins with the count of replacements, (2),
    // followed by the usual not-found text.
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("FButtonRepAll")), Qt::LeftButton);
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cats and cats"));
    QCOMPARE(h.dialogs.questions().last().text, QStringLiteral("(2) The text was not found\n\n\"cat\""));
    QCOMPARE(readHistory(*settings_, QStringLiteral("ComboBoxRep")), QStringList{QStringLiteral("cats")});

    box->replaceBox()->setEditText(QStringLiteral("dog"));
    box->findBox()->setEditText(QStringLiteral("bird"));
    box->replaceAllTyped();
    // No match gives a count of (0), and the same message.
    QCOMPARE(h.dialogs.questions().last().text, QStringLiteral("(0) The text was not found\n\n\"bird\""));

    window->editor()->setReadOnly(true);
    box->findBox()->setEditText(QStringLiteral("cats"));
    // In a read-only editor nothing is replaced and the count is (0). The find text still goes
    // into the find history.
    box->replaceAllTyped();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("cats and cats"));
    QCOMPARE(h.dialogs.questions().last().text, QStringLiteral("(0) The text was not found\n\n\"cats\""));
    QVERIFY(readHistory(*settings_, QStringLiteral("ComboBoxFind")).contains(QStringLiteral("cats")));
}

void LinkWindowTest::replaceTakesTheSelectionAsItIs() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    type(*window, QStringLiteral("red green"));
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QStringLiteral("blue"));
    box->replaceBox()->setEditText(QStringLiteral("Blue "));
    window->editor()->moveCursor(QTextCursor::End);
    // With the caret at the end and nothing selected, replacing does nothing.
    box->replaceSelection();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("red green")); // no selection, no change
    select(*window, 4, 9);
    // Positions 4 to 9 select "green". It is replaced by the replace box's text exactly, trailing
    // blank included, while the history stores it trimmed and lower-cased as "blue".
    box->replaceSelection();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("red Blue "));
    QCOMPARE(readHistory(*settings_, QStringLiteral("ComboBoxRep")), QStringList{QStringLiteral("blue")});
}

void LinkWindowTest::directionBoxesStayOpposite() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    FindReplaceDialog* box = openFindDialog(*window, findSetup(h), QString());
    auto* up = box->findChild<QCheckBox*>(QStringLiteral("CheckBoxUp"));
    auto* down = box->findChild<QCheckBox*>(QStringLiteral("CheckBoxDow"));
    // Down is the initial direction. Clicking either box unchecks the other, so exactly one is
    // always checked in these steps.
    QVERIFY(down->isChecked() && !up->isChecked());
    down->click();
    QVERIFY(!down->isChecked() && up->isChecked());
    up->click();
    QVERIFY(down->isChecked() && !up->isChecked());
}

void LinkWindowTest::findBoxClosesWithItsWindow() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    // A QPointer becomes null when the dialog is deleted, which lets the test see that closing the
    // sub-windows destroyed the box.
    QPointer<FindReplaceDialog> box = openFindDialog(*window, findSetup(h), QStringLiteral("x"));
    QVERIFY(box->isVisible());
    h.mdi->closeAllSubWindows();
    // QTRY_VERIFY keeps processing events until the deletion, which can happen after the close
    // call returns, has run.
    QTRY_VERIFY(!box);
}

void LinkWindowTest::anchorBoxProposesTodaysFreeTag() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    show(*window, {{run(QStringLiteral("Chapter one")),
                    checkpoint(QStringLiteral("old"), today + QStringLiteral("1"))},
                   {run(QStringLiteral("Chapter two"))}});
    QTextCursor caret(window->editor()->document());
    // Position 13 is the start of the second paragraph, so selecting to the end of the block takes
    // "Chapter two", which the box proposes as the name.
    caret.setPosition(13);
    caret.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    window->editor()->setTextCursor(caret);
    {
        LinkDialog box(*window, LinkMode::Anchor, {&language_, {}, {}, {}, {}});
        QCOMPARE(box.statusLabel()->text(), QStringLiteral("New anchor!"));
        QCOMPARE(box.nameEdit()->text(), QStringLiteral("Chapter two"));
        QCOMPARE(box.tagEdit()->text(), today + QStringLiteral("2"));
        QCOMPARE(box.okButton()->text(), QStringLiteral("Add"));
        QVERIFY(!box.deleteButton()->isEnabled());
        // Surrounding blanks and the line break are stripped, leaving "two".
        box.nameEdit()->setText(QStringLiteral(" two\n"));
        box.confirm();
    }
    const QList<Anchor> anchors = anchorsOf(*window->editor()->document());
    QCOMPARE(anchors.size(), 2);
    // Anchors are listed in document order, so the new one in the second paragraph is at index 1.
    QCOMPARE(anchors.at(1).name, QStringLiteral("two"));
    QCOMPARE(anchors.at(1).tag, today + QStringLiteral("2"));

    // Placing the caret on anchor 0 makes the box edit that anchor: its label names index 0 and
    // its button reads OK instead of Add.
    caret.setPosition(anchors.at(0).position);
    window->editor()->setTextCursor(caret);
    {
        LinkDialog box(*window, LinkMode::Anchor, {&language_, {}, {}, {}, {}});
        QCOMPARE(box.statusLabel()->text(), QStringLiteral("Existing anchor #0"));
        QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
        box.nameEdit()->setText(QStringLiteral("  \r\n"));
        box.confirm();
    }
    QCOMPARE(anchorsOf(*window->editor()->document()).at(0).name,
             QStringLiteral("old")); // an empty name changes nothing
    {
        LinkDialog box(*window, LinkMode::Anchor, {&language_, {}, {}, {}, {}});
        QVERIFY(box.deleteButton()->isEnabled());
        // The delete button is enabled only for an existing anchor; deleting it leaves the one
        // added above.
        box.deleteChosen();
    }
    QCOMPARE(anchorsOf(*window->editor()->document()).size(), 1);
}

void LinkWindowTest::anchorListJumpsAndDeletesExactlyTheSelected() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    QList<QList<BodyItem>> paragraphs;
    for (int i = 0; i < 4; ++i) {
        paragraphs.append({checkpoint(QStringLiteral("a%1").arg(i), QStringLiteral("t%1").arg(i)),
                           run(QStringLiteral("part %1").arg(i))});
        // Thirty filler lines after each anchor put the later anchors below the visible part of
        // the editor, so a jump has to scroll.
        for (int line = 0; line < 30; ++line)
            paragraphs.append(filler());
    }
    show(*window, paragraphs);
    window->editor()->moveCursor(QTextCursor::Start);
    const QList<Anchor> anchors = anchorsOf(*window->editor()->document());
    {
        LinkDialog box(*window, LinkMode::List, {&language_, {}, {}, {}, {}});
        QCOMPARE(box.windowTitle(), QStringLiteral("Anchor list"));
        QCOMPARE(box.anchorList()->count(), 4);
        const QPoint third = documentPoint(*window->editor()->document(), anchors.at(2).position);
        QCOMPARE(box.anchorList()->item(2)->text(),
                 QStringLiteral("Anchor name:a2 Anchor tag:t2 (X:%1,Y:%2)").arg(third.x()).arg(third.y()));
        // Go to and Delete stay disabled until a row is chosen.
        QVERIFY(!box.gotoButton()->isEnabled());
        QVERIFY(!box.deleteButton()->isEnabled());
        box.anchorList()->setCurrentRow(2);
        QVERIFY(box.gotoButton()->isEnabled());
        box.goToChosenAnchor();
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
    QCOMPARE(window->editor()->textCursor().position(), anchors.at(2).position);
    QVERIFY(!window->editor()->textCursor().hasSelection());
    // The jump scrolls the anchor's y coordinate to the top of the view, capped at the scroll
    // bar's maximum for anchors near the end.
    QCOMPARE(window->editor()->verticalScrollBar()->value(),
             qMin(window->editor()->verticalScrollBar()->maximum(),
                  documentPoint(*window->editor()->document(), anchors.at(2).position).y()));
    QVERIFY(window->editor()->verticalScrollBar()->value() > 0);

    LinkDialog box(*window, LinkMode::List, {&language_, {}, {}, {}, {}});
    // Two rows are selected at once. Deleting removes exactly those two anchors, and the list
    // refreshes in place.
    box.anchorList()->item(0)->setSelected(true);
    box.anchorList()->item(2)->setSelected(true);
    box.deleteChosen();
    QCOMPARE(box.anchorList()->count(), 2);
    QStringList left;
    for (const Anchor& anchor : anchorsOf(*window->editor()->document()))
        left.append(anchor.name);
    QCOMPARE(left, (QStringList{QStringLiteral("a1"), QStringLiteral("a3")}));
    QVERIFY(box.anchorList()->item(0)->text().startsWith(QStringLiteral("Anchor name:a1 ")));
    QCOMPARE(box.result(), 0); // deleting does not close the box
    QVERIFY(box.clearButton()->isEnabled());
    box.deleteAllAnchors();
    QVERIFY(anchorsOf(*window->editor()->document()).isEmpty());
    // Clearing all anchors leaves nothing to clear, so the clear button turns off. The document is
    // marked modified.
    QVERIFY(!box.clearButton()->isEnabled());
    QVERIFY(window->editor()->document()->isModified());
}

void LinkWindowTest::hyperlinkBoxLinksTheSelection() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    show(*window,
         {{checkpoint(QStringLiteral("top"), QStringLiteral("2612131")), run(QStringLiteral("see the web "))},
          {run(QStringLiteral("back to top"))}});
    QTextDocument* document = window->editor()->document();
    // Positions 5 to 12 select "the web", leaving out the trailing blank.
    select(*window, 5, 12);
    {
        LinkDialog box(*window, LinkMode::Hyperlink, {&language_, QStringLiteral("Hyperlink"), {}, {}, {}});
        QCOMPARE(box.windowTitle(), QStringLiteral("Hyperlink"));
        QCOMPARE(box.kindBox()->currentIndex(), 0);
        QCOMPARE(box.targetBox()->currentText(), QStringLiteral("http://"));
        // The target is trimmed before it is stored, so the blanks and the line break are dropped.
        box.targetBox()->setEditText(QStringLiteral("  https://example.org/\r\n"));
        box.confirm();
    }
    // Positions 6 and 7 fall inside the selection, so both carry the link and the jump style.
    // Position 12 is the blank after it and has neither.
    QCOMPARE(linkTargetAt(*document, 6), QStringLiteral("https://example.org/"));
    QTextCursor at(document);
    at.setPosition(7);
    QCOMPARE(at.charFormat().intProperty(BodyProperty::TextStyle), StyleSheet::kJump);
    QCOMPARE(linkTargetAt(*document, 12), QString());

    // The box shows the link's target again.
    select(*window, 6, 8);
    {
        LinkDialog box(*window, LinkMode::Hyperlink, {&language_, QStringLiteral("Hyperlink"), {}, {}, {}});
        QCOMPARE(box.targetBox()->currentText(), QStringLiteral("https://example.org/"));
        box.reject();
    }

    // The second paragraph starts after the first block, so its offsets are counted from this
    // position. back+8 to back+11 selects "top".
    const int back = document->findBlockByNumber(1).position();
    select(*window, back + 8, back + 11);
    {
        LinkDialog box(*window, LinkMode::Hyperlink, {&language_, QStringLiteral("Hyperlink"), {}, {}, {}});
        box.kindBox()->setCurrentIndex(1);
        // Setting the index alone is followed by an explicit `chooseKind` call, which fills the
        // target list with the document's anchors.
        box.chooseKind(1);
        QCOMPARE(box.targetBox()->count(), 1);
        QCOMPARE(box.targetBox()->itemText(0), QStringLiteral("Anchor name:top(2612131)"));
        // No anchor is preselected, so confirming right away must add no link.
        QCOMPARE(box.targetBox()->currentIndex(), -1);
        box.confirm();
    }
    QCOMPARE(linkTargetAt(*document, back + 9), QString()); // no anchor chosen, no link
    {
        LinkDialog box(*window, LinkMode::Hyperlink, {&language_, QStringLiteral("Hyperlink"), {}, {}, {}});
        box.kindBox()->setCurrentIndex(1);
        box.chooseKind(1);
        box.targetBox()->setCurrentIndex(0);
        box.confirm();
    }
    // An anchor link's target is the anchor's tag after the "@01$" prefix.
    QCOMPARE(linkTargetAt(*document, back + 9), QStringLiteral("@01$2612131"));
    {
        LinkDialog box(*window, LinkMode::Hyperlink, {&language_, QStringLiteral("Hyperlink"), {}, {}, {}});
        // Reopening on the linked text selects the anchor kind and the matching anchor again.
        QCOMPARE(box.kindBox()->currentIndex(), 1);
        QCOMPARE(box.targetBox()->currentIndex(), 0);
        box.reject();
    }
    // Style and target are one step for Undo.
    document->undo();
    QCOMPARE(linkTargetAt(*document, back + 9), QString());
    at.setPosition(back + 10);
    QCOMPARE(at.charFormat().intProperty(BodyProperty::TextStyle), StyleSheet::kNormal);
}

void LinkWindowTest::anchorLinksJumpWithoutAsking() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    QList<QList<BodyItem>> paragraphs{
        {run(QStringLiteral("go"), StyleSheet::kJump, QStringLiteral("@01$77"))}};
    for (int line = 0; line < 80; ++line)
        paragraphs.append(filler());
    paragraphs.append(
        {run(QStringLiteral("here: ")), checkpoint(QStringLiteral("end"), QStringLiteral("77"))});
    show(*window, paragraphs);
    FakePlatform platform;
    LinkFollow follow(h.dialogs, platform, &language_);
    // Anchor targets are followed inside the editor: the caret moves and the view scrolls, with no
    // question asked and no shell call.
    follow.followLink(*window->editor(), QStringLiteral("@01$77"));
    const Anchor end = anchorsOf(*window->editor()->document()).at(0);
    QCOMPARE(window->editor()->textCursor().position(), end.position);
    QVERIFY(window->editor()->verticalScrollBar()->value() > 0);
    QVERIFY(h.dialogs.questions().isEmpty());

    // A link whose anchor is gone does nothing.
    window->editor()->moveCursor(QTextCursor::Start);
    // Tag 78 matches no anchor, so the caret stays at 0 and nothing else happens.
    follow.followLink(*window->editor(), QStringLiteral("@01$78"));
    QCOMPARE(window->editor()->textCursor().position(), 0);
    QVERIFY(h.dialogs.questions().isEmpty());
    QVERIFY(platform.shellCalls.isEmpty());
}

void LinkWindowTest::otherLinksAskBeforeTheDesktopOpensThem() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    FakePlatform platform;
    LinkFollow follow(h.dialogs, platform, &language_);
    // The next question is answered No, so the link must not reach the platform.
    h.dialogs.answerNo();
    follow.followLink(*window->editor(), QStringLiteral("https://example.org/?q=a b"));
    QCOMPARE(h.dialogs.questions().at(0).text,
             QStringLiteral("Open this link:\n\nhttps://example.org/?q=a b"));
    QVERIFY(platform.shellCalls.isEmpty());

    h.dialogs.answerYes();
    follow.followLink(*window->editor(), QStringLiteral("https://example.org/?q=a b"));
    QCOMPARE(platform.shellCalls.size(), 1);
    // The target goes to the platform unchanged as the file, blank included, with no parameters.
    QCOMPARE(platform.shellCalls.at(0).file, QStringLiteral("https://example.org/?q=a b"));
    QVERIFY(platform.shellCalls.at(0).parameters.isEmpty());

    // The fake platform now reports that no program handles the link. Following it then ends in an
    // info message that shows the target.
    platform.shellResult = ShellNoAssociation;
    h.dialogs.answerYes();
    follow.followLink(*window->editor(), QStringLiteral("odd:thing"));
    QCOMPARE(h.dialogs.questions().last().text,
             QStringLiteral("No program on this system opens this link:\n\nodd:thing"));
    QCOMPARE(h.dialogs.questions().last().kind, ScriptedDialogs::Kind::Info);

    // A language file without the texts still asks and reports in words, not with a bare target.
    LanguageText bare(dir_.filePath(QStringLiteral("none.SEK")));
    LinkFollow designed(h.dialogs, platform, &bare);
    platform.shellResult = ShellFileNotFound;
    h.dialogs.answerYes();
    designed.followLink(*window->editor(), QStringLiteral("/no/such/file"));
    const QList<ScriptedDialogs::Question> asked =
        h.dialogs.questions().mid(h.dialogs.questions().size() - 2);
    QCOMPARE(asked.at(0).text, QStringLiteral("要打开下面的链接吗:\n\n/no/such/file"));
    QCOMPARE(asked.at(1).text,
             QStringLiteral("找不到链接的目标：没有这个文件，它也不是网址或邮件地址:\n\n/no/such/file"));
}

void LinkWindowTest::commandLineTargetsRunNothing() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    QTemporaryDir sandbox;
    const QString marker = sandbox.filePath(QStringLiteral("ran"));
    // Each target looks like a shell command in a different form. None of them may create the
    // marker file when it is opened through the real platform.
    const QStringList targets{
        QStringLiteral("/bin/sh -c \"touch %1\"").arg(marker),
        QStringLiteral("touch %1").arg(marker),
        QStringLiteral("x; touch %1").arg(marker),
        QStringLiteral("$(touch %1)").arg(marker),
        QStringLiteral("`touch %1`").arg(marker),
        QStringLiteral("file:///bin/sh -c touch %1").arg(marker),
    };
    LinuxPlatform platform;
    LinkFollow follow(h.dialogs, platform, &language_);
    for (const QString& target : targets) {
        h.dialogs.answerYes();
        follow.followLink(*window->editor(), target);
        // Each follow must end with an info message; QVERIFY2 prints the target that failed.
        QVERIFY2(h.dialogs.questions().last().kind == ScriptedDialogs::Kind::Info, qPrintable(target));
    }
    // Nothing is to happen, so there is nothing to wait for: time is given to a command that was started by
    // mistake to leave its marker.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
}

void LinkWindowTest::ctrlClickOnALinkFollowsIt() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    show(*window, {{run(QStringLiteral("Jump to the end"), StyleSheet::kJump, QStringLiteral("@01$1"))},
                   {run(QStringLiteral("end")), checkpoint(QStringLiteral("e"), QStringLiteral("1"))}});
    NoteTextEdit* editor = window->editor();
    QSignalSpy jumps(editor, &NoteTextEdit::linkActivated);
    // 20 pixels right of the first line's cursor rectangle lies over the link text; the next check
    // makes sure there is an anchor there.
    const QRect link = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(0)));
    const QPoint on = link.center() + QPoint(20, 0);
    QVERIFY(!editor->anchorAt(on).isEmpty());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(jumps.size(), 0); // a plain click in a writable editor only places the caret
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, on);
    // Ctrl+click emits `linkActivated` once, with the link's target.
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.at(0).at(0).toString(), QStringLiteral("@01$1"));
    editor->setReadOnly(true);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, on);
    // In a read-only editor a plain click follows the link.
    QCOMPARE(jumps.size(), 2);
}

// The hand shows where a click follows the link: with Ctrl in a writable editor, always in a read-only one.
void LinkWindowTest::linkCursorShowsWhereAClickFollows() {
    Harness h;
    NoteEditorWindow* window = openEmpty(h);
    show(*window, {{run(QStringLiteral("Jump to the end"), StyleSheet::kJump, QStringLiteral("@01$1"))},
                   {run(QStringLiteral("plain text here"))}});
    NoteTextEdit* editor = window->editor();
    QWidget* viewport = editor->viewport();
    const QPoint onLink =
        editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(0))).center() + QPoint(20, 0);
    const QPoint onText =
        editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(1))).center() + QPoint(20, 0);
    QVERIFY(!editor->anchorAt(onLink).isEmpty());
    QVERIFY(editor->anchorAt(onText).isEmpty());
    // Sends a synthetic mouse move with the given modifiers to the viewport and returns the cursor
    // shape it leaves, so the test needs no real pointer.
    const auto hover = [viewport](const QPoint& at, Qt::KeyboardModifiers modifiers) -> Qt::CursorShape {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };

    // Without Ctrl a writable editor keeps the text cursor over a link, because a click there
    // would only place the caret.
    QCOMPARE(hover(onLink, Qt::NoModifier), Qt::IBeamCursor);
    QCOMPARE(hover(onLink, Qt::ControlModifier), Qt::PointingHandCursor);
    // Ctrl over plain text still shows the text cursor, since there is nothing to follow.
    QCOMPARE(hover(onText, Qt::ControlModifier), Qt::IBeamCursor);

    // Ctrl pressed and released while the mouse rests on the link.
    hover(onLink, Qt::NoModifier);
    // Pressing and releasing Ctrl updates the cursor even without a mouse move.
    QTest::keyPress(editor, Qt::Key_Control);
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::keyRelease(editor, Qt::Key_Control);
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);

    editor->setReadOnly(true);
    QCOMPARE(hover(onLink, Qt::NoModifier), Qt::PointingHandCursor);
    QCOMPARE(hover(onText, Qt::NoModifier), Qt::IBeamCursor);
    hover(onLink, Qt::NoModifier);
    // Making the editor writable again brings back the text cursor while the mouse rests on the
    // link.
    editor->setReadOnly(false);
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
}

QTEST_MAIN(LinkWindowTest)
#include "LinkWindowTest.moc"
