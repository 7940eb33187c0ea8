/*
 * Exercises the editor-side commands through a real main window: the find box opened from a search
 * hit or from the find command, the link and hyperlink commands with and without an editor, and
 * following a clicked link. init gives each test a shown, active window. openNote adds a note,
 * opens it through the tree command and types its body, returning null when any of those steps
 * fails.
 */
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/SearchSide.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkDialog.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/search/window/SearchPanel.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

using namespace zk;

class LinkSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theSearchPagesThirdColumnOpensTheFindBoxOnItsNote();
    void findCommandTakesTheSelectedText();
    void linkCommandsNeedAnEditor();
    void aClickedLinkIsFollowedInAnyEditorWindow();

private:
    NoteEditorWindow* openNote(const QString& caption, const QString& body);
};

void LinkSideTest::init() {
    QVERIFY(prepareFolder());
    QVERIFY(startWindow());
    QVERIFY(showWindow());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void LinkSideTest::cleanup() {
    tearDown();
}

NoteEditorWindow* LinkSideTest::openNote(const QString& caption, const QString& body) {
    // The id it returns is used both to find the tree row and to check that the opened editor
    // belongs to this note.
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, QModelIndex(), true);
    if (!id)
        return nullptr;
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    if (!editor || editor->noteId() != id.value())
        return nullptr;
    // The body is typed at the caret of the newly opened editor.
    editor->editor()->textCursor().insertText(body);
    return editor;
}

void LinkSideTest::theSearchPagesThirdColumnOpensTheFindBoxOnItsNote() {
    NoteEditorWindow* planted = openNote(QStringLiteral("Zoo"), QStringLiteral("the striped zebra"));
    QVERIFY(planted);
    const QString id = planted->noteId();
    // Saving and closing every editor means the search reads stored text and the hit has to open a
    // new editor.
    window_->action(actions::ISaveDoc)->trigger();
    window_->clientArea().mdiArea->closeAllSubWindows();

    SearchPanel& panel = window_->searchSide().panel();
    // The search page is chosen by its object name before searching.
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("TabSheetSS")));
    panel.searchBox()->setEditText(QStringLiteral("zebra striped"));
    // Body search is turned on, since the words are in the body and not in the caption "Zoo".
    panel.bodyCheck()->setChecked(true);
    QTest::mouseClick(panel.searchButton(), Qt::LeftButton);
    QTRY_VERIFY(!panel.isSearching());
    QCOMPARE(panel.hitTree()->topLevelItemCount(), 1);
    // Column 2 is the third column, the one that opens the find box on the note.
    panel.openHit(panel.hitTree()->topLevelItem(0), 2);

    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->noteId(), id);
    auto* box = editor->findChild<FindReplaceDialog*>();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The query held two words, yet the find box holds only "zebra".
    QCOMPARE(box->findBox()->currentText(), QStringLiteral("zebra"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonFindN")), Qt::LeftButton);
    QCOMPARE(editor->editor()->textCursor().selectedText(), QStringLiteral("zebra"));
    // Pressing Find Next selects the match and puts "zebra" at the top of the box's history.
    QCOMPARE(box->findBox()->itemText(0), QStringLiteral("zebra"));
}

void LinkSideTest::findCommandTakesTheSelectedText() {
    NoteEditorWindow* editor = openNote(QStringLiteral("Plain"), QStringLiteral("one two three"));
    QVERIFY(editor);
    QTextCursor caret = editor->editor()->textCursor();
    // Positions 4 to 7 of "one two three" select "two".
    caret.setPosition(4);
    caret.setPosition(7, QTextCursor::KeepAnchor);
    editor->editor()->setTextCursor(caret);
    QAction* find = window_->action(actions::IFIND);
    QVERIFY(find->isEnabled());
    QCOMPARE(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    find->trigger();
    auto* box = editor->findChild<FindReplaceDialog*>();
    QVERIFY(box);
    QCOMPARE(box->findBox()->currentText(), QStringLiteral("two"));
    QCOMPARE(box->windowTitle(), find->text());
}

void LinkSideTest::linkCommandsNeedAnEditor() {
    // With no editor open, each command must do nothing and open no box.
    for (const ActionName name : {actions::IFIND, actions::BJLink, actions::BJLinkList, actions::IHYPERLINK})
        window_->action(name)->trigger();
    QVERIFY(!window_->findChild<FindReplaceDialog*>());
    QVERIFY(!window_->findChild<LinkDialog*>());

    // The hyperlink box needs selected text; the anchor box opens on the caret.
    NoteEditorWindow* editor = openNote(QStringLiteral("Links"), QStringLiteral("some text"));
    QVERIFY(editor);
    // The caret has no selection, so the hyperlink box must not open.
    window_->action(actions::IHYPERLINK)->trigger();
    QVERIFY(!editor->findChild<LinkDialog*>());
    LinkMode shown = LinkMode::List;
    // The zero-delay timer fires inside the box's own loop while trigger is still running. It
    // records the mode and rejects the box. The starting value List makes the comparison fail if
    // no box opened.
    QTimer::singleShot(0, this, [&]() -> void {
        if (auto* box = editor->findChild<LinkDialog*>()) {
            shown = box->mode();
            box->reject();
        }
    });
    window_->action(actions::BJLink)->trigger();
    QCOMPARE(shown, LinkMode::Anchor);
}

void LinkSideTest::aClickedLinkIsFollowedInAnyEditorWindow() {
    NoteEditorWindow* editor = openNote(QStringLiteral("Web"), QStringLiteral("go"));
    QVERIFY(editor);
    const qsizetype before = platform_->shellCalls.size();
    // The Yes answers the confirmation asked before the address is handed to the shell.
    dialogs_.answerYes();
    Q_EMIT editor->editor()->linkActivated(QStringLiteral("https://example.org/"));
    // Exactly one shell call is made, carrying the address unchanged; the question ends with the
    // address after a colon and a blank line.
    QCOMPARE(platform_->shellCalls.size(), before + 1);
    QCOMPARE(platform_->shellCalls.last().file, QStringLiteral("https://example.org/"));
    QVERIFY(dialogs_.questions().last().text.endsWith(QStringLiteral(":\n\nhttps://example.org/")));
}

QTEST_MAIN(LinkSideTest)
#include "LinkSideTest.moc"
