/*
 * Checks the search page of the main window against notes planted in the open notebook. It covers
 * caption-only and body searches, opening a hit from its first or second column, an unknown note
 * id, an unreadable note file, and keeping the body check across starts. init() gives each test a
 * fresh folder and a shown, active window. plantNote() saves any body through an editor and closes
 * every sub-window, so searches read the saved note files. search() waits until the panel reports
 * that it is no longer searching.
 */
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/SearchSide.h"
#include "common/AppPaths.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/search/window/SearchPanel.h"
#include "store/BookmarkStore.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

using namespace zk;

namespace {

// Collects the column-0 text of the top-level hits in tree order; callers that do not care about
// order sort the list.
QStringList hitCaptions(const SearchPanel& panel) {
    QStringList captions;
    for (int row = 0; row < panel.hitTree()->topLevelItemCount(); ++row)
        captions << panel.hitTree()->topLevelItem(row)->text(0);
    return captions;
}

// Returns the first exact match in column 0, or nullptr when there is none.
QTreeWidgetItem* hitNamed(const SearchPanel& panel, const QString& caption) {
    const QList<QTreeWidgetItem*> found = panel.hitTree()->findItems(caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class SearchWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void bodyWordsAreFoundOnlyWithTheTextCheck();
    void aHitOpensInAnEditorAndIsRecordedWhileTheSearchPageStays();
    void theMiddleColumnMarksTheWordsWithoutMakingAChange();
    void aNoteOutsideTheOpenNotebookOpensNothing();
    void unreadableBodiesAreNamedInOneMessage();
    void bodiesAreSearchedFromTheStartAndTheChoiceIsKept();

private:
    // Adds a note with that caption and, when `body` is given, writes it as the note's saved body.
    QString plantNote(const QString& caption, const QString& body);
    void search(const QString& text, bool inBodies);
    SearchPanel& panel() const { return window_->searchSide().panel(); }
};

void SearchWindowTest::init() {
    QVERIFY(prepareFolder());
    QVERIFY(startWindow());
    QVERIFY(showWindow());
    // Waiting for activation lets the later mouse clicks and key presses reach the window.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void SearchWindowTest::cleanup() {
    tearDown();
}

QString SearchWindowTest::plantNote(const QString& caption, const QString& body) {
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, QModelIndex(), true);
    // An empty string signals failure; callers check it with isEmpty().
    if (!id)
        return QString();
    // Without a body the note is only added, never opened.
    if (body.isEmpty())
        return id.value();
    NoteTreeView* tree = window_->notePages().notesView;
    tree->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    // Insists that the active editor holds the new note before typing into it.
    if (!editor || editor->noteId() != id.value())
        return QString();
    editor->editor()->textCursor().insertText(body);
    window_->action(actions::ISaveDoc)->trigger();
    // Closing every sub-window leaves the saved file as the only copy, and each test then opens
    // its hits in fresh editors.
    window_->clientArea().mdiArea->closeAllSubWindows();
    return id.value();
}

void SearchWindowTest::search(const QString& text, bool inBodies) {
    // The search page is brought forward first, so the search runs on the shown page.
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("TabSheetSS")));
    panel().searchBox()->setEditText(text);
    panel().bodyCheck()->setChecked(inBodies);
    QTest::mouseClick(panel().searchButton(), Qt::LeftButton);
    // The search may finish after the click returns, so this polls until isSearching() turns
    // false.
    QTRY_VERIFY(!panel().isSearching());
}

void SearchWindowTest::bodyWordsAreFoundOnlyWithTheTextCheck() {
    QVERIFY(!plantNote(QStringLiteral("Alpha"), QStringLiteral("a zebra crossing")).isEmpty());
    QVERIFY(!plantNote(QStringLiteral("Beta"), QStringLiteral("nothing striped here")).isEmpty());
    // Alpha has the word only in its body, Beta has it nowhere, and "Zebra facts" has it only in
    // its caption.
    QVERIFY(!plantNote(QStringLiteral("Zebra facts"), QString()).isEmpty());

    search(QStringLiteral("Zebra"), false);
    // Without the text check only captions are searched, so only "Zebra facts" matches.
    QCOMPARE(hitCaptions(panel()), QStringList{QStringLiteral("Zebra facts")});

    search(QStringLiteral("Zebra"), true);
    QStringList found = hitCaptions(panel());
    found.sort();
    // With the check, "Zebra" also matches Alpha's lower-case "zebra", so matching here ignores
    // case; Beta stays out.
    QCOMPARE(found, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zebra facts")}));
    QVERIFY(panel().countsLabel()->text().contains(QStringLiteral("Found:2")));
    // Once the search ends, the status hint is empty and the gauge is back at 0.
    QCOMPARE(window_->statusArea().hints->text(), QString());
    QCOMPARE(window_->statusArea().gauge1->value(), 0);
    QCOMPARE(dialogs_.questions().size(), 0);
}

void SearchWindowTest::aHitOpensInAnEditorAndIsRecordedWhileTheSearchPageStays() {
    const QString alpha = plantNote(QStringLiteral("Alpha"), QStringLiteral("a zebra crossing"));
    QVERIFY(!plantNote(QStringLiteral("Beta"), QString()).isEmpty());
    search(QStringLiteral("zebra"), true);
    QTreeWidgetItem* hit = hitNamed(panel(), QStringLiteral("Alpha"));
    QVERIFY(hit);
    // Column 0 opens the hit as a plain note.
    panel().openHit(hit, 0);

    const NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->noteId(), alpha);
    QVERIFY(editor->editor()->toPlainText().contains(QStringLiteral("zebra")));
    // Exactly one tree node is selected, while the search page stays the current page.
    QCOMPARE(window_->notePages().notesView->selectedNodes().size(), 1);
    QCOMPARE(window_->clientArea().pages->currentWidget()->objectName(), QStringLiteral("TabSheetSS"));
    // The hit is the newest entry of the history of opened notes.
    const BookmarkStore& bookmarks = window_->library().bookmarks();
    // historyEntry(historyCount()) is taken as the newest entry.
    QCOMPARE(bookmarks.target(bookmarks.historyEntry(bookmarks.historyCount())).noteId, alpha);
    // Both busy flags must be clear again once the hit is open.
    QVERIFY(!window_->searchSide().openingHit());
    QVERIFY(!window_->library().lifecycle().isBusy());
}

void SearchWindowTest::theMiddleColumnMarksTheWordsWithoutMakingAChange() {
    const QString alpha = plantNote(QStringLiteral("Alpha"), QStringLiteral("one Zebra and another zebra"));
    search(QStringLiteral("zebra"), true);
    QTreeWidgetItem* hit = hitNamed(panel(), QStringLiteral("Alpha"));
    QVERIFY(hit);

    // Column 1 opens the note and marks the searched words in it.
    panel().openHit(hit, 1);

    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->noteId(), alpha);
    NoteTextEdit* text = editor->editor();
    QTextDocument* document = text->document();
    // The marks lie over the laid-out text, in the marking look: bold, 18 points, on yellow.
    QStringList marked;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The marks are read from each block's layout formats, not from the document's character
        // formats.
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            QCOMPARE(range.format.background().color(), QColor(255, 255, 0));
            QCOMPARE(range.format.fontWeight(), int(QFont::Bold));
            QCOMPARE(range.format.fontPointSize(), 18.0);
            marked.append(block.text().mid(range.start, range.length));
        }
    }
    // Both spellings are marked, in text order: "Zebra" at offset 4 and "zebra" at offset 22.
    QCOMPARE(marked, (QStringList{QStringLiteral("Zebra"), QStringLiteral("zebra")}));
    // The caret is left at the start of the note.
    QCOMPARE(text->textCursor().position(), 0);
    QVERIFY(!document->isModified());
    QVERIFY(!window_->action(actions::ISaveDoc)->isEnabled());
    // The marks are no edit that Ctrl+Z could take back.
    text->setFocus();
    // With nothing on the undo stack, Ctrl+Z must leave both the text and the modified flag as
    // they were.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!document->isModified());
    QCOMPARE(text->toPlainText(), QStringLiteral("one Zebra and another zebra"));

    // A second click on the open note marks again without opening a second window.
    panel().openHit(hit, 1);
    // Still one sub-window after the second click.
    QCOMPARE(window_->clientArea().mdiArea->subWindowList().size(), 1);
}

void SearchWindowTest::aNoteOutsideTheOpenNotebookOpensNothing() {
    // goToNote() returns false for an id the open notebook does not hold, and it must leave no
    // editor open and the opening flag clear.
    QVERIFY(!window_->searchSide().goToNote(window_->library().openNotebookId(),
                                            QStringLiteral("000000000000009999")));
    QVERIFY(!window_->editorSide().area().activeEditor());
    QVERIFY(!window_->searchSide().openingHit());
}

void SearchWindowTest::unreadableBodiesAreNamedInOneMessage() {
    const QString alpha = plantNote(QStringLiteral("Alpha"), QStringLiteral("a zebra crossing"));
    const QString beta = plantNote(QStringLiteral("Beta"), QStringLiteral("zebra again"));
    // Overwrites Beta's saved note file with bytes that are not a note, while Alpha stays
    // readable.
    const QString noteFile = AppPaths(programDir()).storeFile(beta);
    QFile file(noteFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a note file");
    file.close();

    search(QStringLiteral("zebra"), true);

    // The unreadable note drops out of the hits instead of stopping the search, and one message
    // names its file.
    QCOMPARE(hitCaptions(panel()), QStringList{QStringLiteral("Alpha")});
    QCOMPARE(dialogs_.questions().size(), 1);
    QVERIFY2(dialogs_.questions().at(0).text.contains(QFileInfo(noteFile).fileName()),
             qPrintable(dialogs_.questions().at(0).text));
}

void SearchWindowTest::bodiesAreSearchedFromTheStartAndTheChoiceIsKept() {
    QVERIFY(!plantNote(QStringLiteral("Alpha"), QStringLiteral("a zebra crossing")).isEmpty());
    // On a fresh start the body check is already on, so this search leaves it alone.
    QVERIFY(panel().bodyCheck()->isChecked());
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("TabSheetSS")));
    panel().searchBox()->setEditText(QStringLiteral("zebra"));
    QTest::mouseClick(panel().searchButton(), Qt::LeftButton);
    QTRY_VERIFY(!panel().isSearching());
    QCOMPARE(hitCaptions(panel()), QStringList{QStringLiteral("Alpha")});

    panel().bodyCheck()->setChecked(false);
    // After each later startWindow(), the check shows the last choice made in the window before.
    QVERIFY(startWindow());
    QVERIFY(!panel().bodyCheck()->isChecked());
    panel().bodyCheck()->setChecked(true);
    QVERIFY(startWindow());
    QVERIFY(panel().bodyCheck()->isChecked());
}

QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
