/*
 * Qt Test cases that drive one note editor window through a Harness. Each case types text, selects
 * ranges, then triggers list, indent or table actions or sends Tab and Shift+Tab keys, and
 * compares the document line by line through markedLines. Saving with h.area->saveActive() and
 * parsing the note file through storedBody checks the stored Body's paragraphs, list levels,
 * tables and styles. reopenedLines fills a fresh document from that body, so the markers read back
 * after a save can be compared with those shown before it. Every case builds its own Harness and
 * opens the note kNote in it.
 */
#include "../EditorFixture.h"
#include "WindowHarness.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using namespace zk;
using namespace Qt::StringLiterals;
using zk::test::Harness;
using zk::test::select;
using zk::test::type;

namespace {

const QString kNote = QStringLiteral("100000201201010001");

// Reads the saved note with the folder's keys and parses its body; a failed read gives an empty
// Body.
Body storedBody(const Harness& h) {
    const Result<NoteFileContent> content = NoteFile(h.file(kNote), kNote, h.folder.keys()).read();
    return content ? BodyFormat::read(content->body).body : Body{};
}

// Each paragraph's text after its list marker ("1.", "a.", "•" shown as its style), one line per paragraph.
QStringList markedLines(const QTextDocument& document) {
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        // Bullet lists are written as "*" whatever their glyph; other styles take the list's own
        // item text, such as "1." or "a.".
        const QString marker = !list                                                 ? QString()
                               : list->format().style() == QTextListFormat::ListDisc ? QStringLiteral("*")
                                                                                     : list->itemText(block);
        // Indent counts from 1 for the outermost list, so an outer item gets no space and a
        // second-level item gets one, as in " a.比价"; paragraphs outside any list get neither
        // indent nor marker.
        lines.append(QString(list ? list->format().indent() - 1 : 0, QLatin1Char(' ')) + marker +
                     block.text());
    }
    return lines;
}

// What the saved body shows once opened again: the markers must be those the editor showed before saving.
QStringList reopenedLines(const Harness& h) {
    QTextDocument reopened;
    // The body is filled into a new document that the editor never touched, so the markers seen
    // here come only from what was saved.
    BodyDocument::fill(reopened, storedBody(h), {});
    return markedLines(reopened);
}

// Puts a bare caret, with no selection, at the start of paragraph number block, counted from 0.
void placeCaret(NoteEditorWindow& window, int block) {
    QTextCursor cursor(window.editor()->document()->findBlockByNumber(block));
    window.editor()->setTextCursor(cursor);
}

// Null when the caret is outside every table.
QTextTable* tableAtCaret(NoteEditorWindow& window) {
    return window.editor()->textCursor().currentTable();
}

} // namespace

class TablesAndListsCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberedListWithTabAndShiftTabIsSavedAsShown();
    void listCommandsSwitchKindAndOff();
    void indentCommandsMoveListItems();
    void tableRowsAndColumnsAreAddedRemovedAndSaved();
    void tableCommandsNeedATable();
};

void TablesAndListsCommandsTest::numberedListWithTabAndShiftTabIsSavedAsShown() {
    Harness h;
    NoteEditorWindow* window = h.open(kNote);
    NoteTextEdit* editor = window->editor();
    type(*window, QStringLiteral("准备\n采购\n比价\n下单\n验收"));
    // characterCount() counts the closing paragraph separator as well, so minus one selects
    // exactly all five items.
    select(*window, 0, editor->document()->characterCount() - 1);
    h.action(actions::INumber)->trigger();
    QVERIFY(h.action(actions::INumber)->isChecked());
    QVERIFY(!h.action(actions::IBullet)->isChecked());

    // Tab at the start of an item makes it deeper; in the middle of its text Tab is typed.
    editor->setFocus();
    // Paragraphs 2 and 3 (比价, 下单) each get Tab with the caret at the start of the item, so both go
    // one level deeper and count a., b.
    for (const int block : {2, 3}) {
        placeCaret(*window, block);
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    QCOMPARE(markedLines(*editor->document()),
             QStringList({u"1.准备"_s, u"2.采购"_s, u" a.比价"_s, u" b.下单"_s, u"3.验收"_s}));
    // Shift+Tab anywhere in an item makes it shallower: the items after it count on in the outer list.
    QTextCursor inText(editor->document()->findBlockByNumber(2));
    inText.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(inText);
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    const QStringList shown{u"1.准备"_s, u"2.采购"_s, u"3.比价"_s, u" a.下单"_s, u"4.验收"_s};
    QCOMPARE(markedLines(*editor->document()), shown);

    h.area->saveActive();
    const Body body = storedBody(h);
    QCOMPARE(body.paragraphs.size(), 5);
    // A paragraph's list field indexes body.styles.lists.
    QVERIFY(body.styles.lists.at(body.paragraphs.at(0).list).numbered);
    // 下单 shows at editor indent 2 but is stored as level 1; stored levels run one below the
    // editor's list indent.
    QCOMPARE(body.paragraphs.at(3).level, 1);
    QCOMPARE(reopenedLines(h), shown);

    // Tab typed inside an item's text stays a tab; Shift+Tab at the outer level ends the item.
    QTextCursor middle(editor->document()->findBlockByNumber(0));
    // One character in, so the caret sits between 准 and 备 rather than at the item's start.
    middle.movePosition(QTextCursor::NextCharacter);
    editor->setTextCursor(middle);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(editor->document()->firstBlock().text(), QStringLiteral("准\t备"));
    // 准\t备 is already at the outer level, so Shift+Tab takes it out of the list and the rest
    // renumber from 1.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(markedLines(*editor->document()),
             QStringList({u"准\t备"_s, u"1.采购"_s, u"2.比价"_s, u" a.下单"_s, u"3.验收"_s}));
    h.area->saveActive();
    // -1 marks a paragraph in no list.
    QCOMPARE(storedBody(h).paragraphs.at(0).list, -1);
    QCOMPARE(reopenedLines(h), markedLines(*editor->document()));
}

void TablesAndListsCommandsTest::listCommandsSwitchKindAndOff() {
    Harness h;
    NoteEditorWindow* window = h.open(kNote);
    NoteTextEdit* editor = window->editor();
    type(*window, QStringLiteral("one\ntwo\nthree"));
    // In "one\ntwo\nthree" position 7 is the end of "two", so the selection touches only the first
    // two paragraphs.
    select(*window, 0, 7);
    h.action(actions::IBullet)->trigger();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"*one"_s, u"*two"_s, u"three"_s}));
    QVERIFY(h.action(actions::IBullet)->isChecked());

    // A selection that is not all bullets becomes bullets; all bullets become plain paragraphs again.
    select(*window, 0, editor->document()->characterCount() - 1);
    h.action(actions::IBullet)->trigger();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"*one"_s, u"*two"_s, u"*three"_s}));
    // Numbered on an all-bullet selection changes the list kind rather than removing it.
    h.action(actions::INumber)->trigger();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"1.one"_s, u"2.two"_s, u"3.three"_s}));
    h.action(actions::INumber)->trigger();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"one"_s, u"two"_s, u"three"_s}));
    QVERIFY(!h.action(actions::INumber)->isChecked());
    // Leaving the list also leaves no paragraph indent behind.
    QCOMPARE(editor->document()->firstBlock().blockFormat().indent(), 0);

    // The middle item leaving the list splits it: the items after it count afresh, as they read back.
    h.action(actions::INumber)->trigger();
    // Position 5 falls inside "two", giving an empty selection in the middle paragraph only.
    select(*window, 5, 5);
    h.action(actions::INumber)->trigger();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"1.one"_s, u"two"_s, u"1.three"_s}));
    h.area->saveActive();
    QCOMPARE(reopenedLines(h), markedLines(*editor->document()));
    // Undo takes a whole list command back at once.
    editor->undo();
    QCOMPARE(markedLines(*editor->document()), QStringList({u"1.one"_s, u"2.two"_s, u"3.three"_s}));
}

void TablesAndListsCommandsTest::indentCommandsMoveListItems() {
    Harness h;
    NoteEditorWindow* window = h.open(kNote);
    NoteTextEdit* editor = window->editor();
    type(*window, QStringLiteral("a\nb"));
    select(*window, 0, 3);
    h.action(actions::IBullet)->trigger();
    placeCaret(*window, 1);
    // Three more indents than the deepest level allows, so the extra triggers must do nothing.
    for (int i = 0; i < kDeepestListLevel + 3; ++i) {
        h.action(actions::IINDENT)->trigger();
    }
    // Levels stop at the deepest a body holds; the paragraph's own indent is left alone.
    QCOMPARE(editor->textCursor().currentList()->format().indent(), kDeepestListLevel + 1);
    QCOMPARE(qRound(editor->textCursor().blockFormat().leftMargin()), 0);
    h.area->saveActive();
    QCOMPARE(storedBody(h).paragraphs.at(1).level, kDeepestListLevel);
    // kDeepestListLevel outdents bring "b" back to indent 1 and the last one takes it out of the
    // list.
    for (int i = 0; i < kDeepestListLevel + 1; ++i) {
        h.action(actions::IOUTDENT)->trigger();
    }
    QCOMPARE(editor->textCursor().currentList(), nullptr);
    QCOMPARE(markedLines(*editor->document()), QStringList({u"*a"_s, u"b"_s}));
}

void TablesAndListsCommandsTest::tableRowsAndColumnsAreAddedRemovedAndSaved() {
    Harness h;
    NoteEditorWindow* window = h.open(kNote);
    NoteTextEdit* editor = window->editor();
    type(*window, QStringLiteral("表前"));
    // An empty tableSize makes the size dialog answer as a cancel, so no table is inserted.
    h.tableSize.reset();
    h.action(actions::ITable)->trigger();
    QVERIFY(!tableAtCaret(*window));

    // Width is columns and height is rows: 3 columns, 2 rows.
    h.tableSize = QSize(3, 2);
    h.action(actions::ITable)->trigger();
    QTextTable* table = tableAtCaret(*window);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 3);
    QVERIFY(h.action(actions::ITabRowAdd)->isEnabled());
    // Writes "格<row><column>" into each cell, replacing its first paragraph from the start to the
    // end, so every call shows where each cell currently sits.
    const auto fill = [&]() -> void {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cell.insertText(QStringLiteral("格%1%2").arg(row).arg(column));
            }
        }
    };
    fill();
    // With the caret in row 0, column 1, the new row goes in as row 1 and the new column as column
    // 2, so old column 2 moves to column 3 with its text 格02.
    editor->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
    h.action(actions::ITabRowAdd)->trigger();
    h.action(actions::ITabColAdd)->trigger();
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 4);
    // The column width list grows with the columns.
    QCOMPARE(table->format().columnWidthConstraints().size(), 4);
    QVERIFY(table->cellAt(1, 0).firstCursorPosition().block().text().isEmpty());
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), QString());
    QCOMPARE(table->cellAt(0, 3).firstCursorPosition().block().text(), QStringLiteral("格02"));
    fill();

    // Removing takes the rows and columns the selection touches.
    QTextCursor across = table->cellAt(0, 0).firstCursorPosition();
    across.setPosition(table->cellAt(1, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    editor->setTextCursor(across);
    h.action(actions::ITabColDel)->trigger();
    QCOMPARE(table->columns(), 2);
    // Removing row 1 keeps old rows 0 and 2, which yields the 格02, 格03, 格22, 格23 read back below.
    editor->setTextCursor(table->cellAt(1, 0).firstCursorPosition());
    h.action(actions::ITabRowDel)->trigger();
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->format().columnWidthConstraints().size(), 2);

    h.area->saveActive();
    const Body body = storedBody(h);
    QCOMPARE(body.tables.size(), 1);
    QCOMPARE(body.tables.first().columnWidths.size(), 2);
    QVERIFY(body.tables.first().columnWidths.first() > 0);
    QStringList cells;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        // Only paragraphs inside a table carry a cell position.
        if (paragraph.cell) {
            cells.append(QStringLiteral("%1,%2=%3")
                             .arg(paragraph.cell->row)
                             .arg(paragraph.cell->column)
                             .arg(paragraph.items.first().text));
        }
    }
    QCOMPARE(cells, QStringList({u"0,0=格02"_s, u"0,1=格03"_s, u"1,0=格22"_s, u"1,1=格23"_s}));
    QCOMPARE(body.paragraphs.first().items.first().text, QStringLiteral("表前"));
    // Cell text keeps the style typed text had where the table went in, not a style of its own.
    QCOMPARE(body.styles.text.size(), StyleSheet::kFixedTextStyles);

    // The last column removed takes the table with it.
    editor->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    h.action(actions::ITabColDel)->trigger();
    h.action(actions::ITabColDel)->trigger();
    QVERIFY(!tableAtCaret(*window));
    h.area->saveActive();
    QVERIFY(storedBody(h).tables.isEmpty());
}

void TablesAndListsCommandsTest::tableCommandsNeedATable() {
    Harness h;
    NoteEditorWindow* window = h.open(kNote);
    type(*window, QStringLiteral("plain"));
    // With the caret in plain text every row and column action is disabled, and triggering it
    // anyway must leave the text unchanged.
    for (const ActionName name :
         {actions::ITabRowAdd, actions::ITabRowDel, actions::ITabColAdd, actions::ITabColDel}) {
        QVERIFY2(!h.action(name)->isEnabled(), qPrintable(name.objectName()));
        h.action(name)->trigger();
    }
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("plain"));
    // The harness's default answer gives a table of 3 columns and 2 rows.
    h.action(actions::ITable)->trigger();
    // Tab walks the cells row by row and adds a row after the last one; Shift+Tab walks back.
    NoteTextEdit* editor = window->editor();
    editor->setFocus();
    // Six letters fill the 2 × 3 cells; the Tab after "f" in the last cell adds row 2, "g" lands
    // in (2,0), and its Tab moves on to (2,1).
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"}) {
        QTest::keyClicks(editor, QLatin1String(text));
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    QTextTable* table = editor->textCursor().currentTable();
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->cellAt(2, 0).firstCursorPosition().block().text(), QStringLiteral("g"));
    QCOMPARE(table->cellAt(editor->textCursor()).row(), 2);
    QCOMPARE(table->cellAt(editor->textCursor()).column(), 1);
    // Shift+Tab goes back to (2,0) with the caret after "g", so the typed "!" is appended rather
    // than replacing it.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(editor, QStringLiteral("!"));
    QCOMPARE(table->cellAt(2, 0).firstCursorPosition().block().text(), QStringLiteral("g!"));
    QVERIFY(h.action(actions::ITabColDel)->isEnabled());
    // The start of the document lies outside the table, so column removal is disabled again.
    window->editor()->moveCursor(QTextCursor::Start);
    QVERIFY(!h.action(actions::ITabColDel)->isEnabled());
}

QTEST_MAIN(TablesAndListsCommandsTest)
#include "TablesAndListsCommandsTest.moc"
