/*
 * Exercises note editor windows through the test harness. The tests cover opening, saving and
 * reusing windows, and formatting commands and how they grow the style sheet. They also cover
 * clipboard, drag-and-drop and paste limits, read-only modes, damaged or unwritable files, search
 * marks, and what the view draws. Most tests open a note by ID, type or select with the harness
 * helpers, and trigger the main window's actions. Many then call saveActive and read the file back
 * through NoteFile and BodyFormat to check what was stored. Dialogs are answered from the
 * harness's scripted answers, and the questions they record are counted.
 */
#include "../EditorFixture.h"
#include "WindowHarness.h"
#include "editor/Anchors.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"
#include "editor/window/EditorMarks.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PasteLimits.h"
#include "editor/window/SearchMarks.h"
#include "editor/window/SelectionCounts.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace zk;
using zk::test::Harness;
using zk::test::select;
using zk::test::type;

// Lets ActionName be a QTest data column in commandsNeedASelection_data.
Q_DECLARE_METATYPE(zk::ActionName)

namespace {

const QString kFirst = QStringLiteral("100000201201010001");
const QString kSecond = QStringLiteral("100000201201010002");
const QString kThird = QStringLiteral("100000201201010003");

// position + 1 because a cursor reports the format of the character before it. The result indexes
// styles().text.
int styleAt(NoteEditorWindow& window, int position) {
    QTextCursor cursor(window.editor()->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().intProperty(BodyProperty::TextStyle);
}

int leftIndentAtCaret(NoteEditorWindow& window) {
    // Rounds the caret paragraph's left margin to a whole number for exact comparison with the
    // indent steps.
    return qRound(window.editor()->textCursor().blockFormat().leftMargin());
}

// Decodes the stored body, or gives an empty Body when the file cannot be read.
Body storedBody(const Harness& h, const QString& id) {
    const Result<NoteFileContent> content = NoteFile(h.file(id), id, h.folder.keys()).read();
    return content ? BodyFormat::read(content->body).body : Body{};
}

// Joins every item's text with no paragraph separators, so a one-line body compares as one string.
QString storedText(const Harness& h, const QString& id) {
    QString text;
    for (const BodyParagraph& paragraph : storedBody(h, id).paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            text += item.text;
        }
    }
    return text;
}

// How many pixels of the editor's view show `color`, in all or in one row.
int pixelsOf(const QImage& view, const QColor& color, int row = -1) {
    int count = 0;
    // A row of -1 scans every row. Otherwise the loop covers only that row; for row 5, y runs from
    // 5 to below 6.
    for (int y = row < 0 ? 0 : row; y < (row < 0 ? view.height() : row + 1); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            count += view.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// Drops `data` on the editor at its top left corner, as a drag from a file manager ends; true when taken.
bool drop(NoteTextEdit& editor, QMimeData& data) {
    // The drop is sent only when the drag-enter was accepted, as in a real drag.
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &dropped);
    return dropped.isAccepted();
}

// A single solid colour, so pasted or dropped pictures differ only in size.
QImage bigImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    return image;
}

} // namespace

class EditorWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyNoteOpensEmptyAndFirstSaveCreatesTheFile();
    void captionsOfNotesAndDiaryEntries();
    void popupMenuHoldsTheDesignedCommandsInOrder();
    void selectionCounts_data();
    void selectionCounts();
    void boldOnTwoRunsAddsOneStyle();
    void indentStopsAt200AndOutdentAt0();
    void checkedAlignmentDoesNothing();
    void commandsNeedASelection_data();
    void commandsNeedASelection();
    void unlinkLeavesNormalTextWithItsTag();
    void toolbarFollowsTheCaretWithoutFeedingBack();
    void pageBreakAndHorizontalLineAreStored();
    void bitmapPasteWinsOverHtml();
    void menuPasteClearsHtmlFormatting();
    void picturesTravelBetweenNotes();
    void hugePastesAreScaledOrRefused();
    void clipboardCommandsServeTheFocusedControl();
    void editorKeysUseTheEditorsOwnHandling();
    void windowModeReusesOrFrontsWindows();
    void singleWindowModeSavesAndClosesTheOthers();
    void noAnswerDropsImplicitButKeepsExplicitChanges();
    void readOnlyEditorRefusesChanges();
    void damagedBodyIsReportedAndNotOverwritten();
    void failedSaveKeepsTheChangesAndTheWindow();
    void checkpointsAndPageBreaksAreDrawn();
    void droppedFilesBecomeTheirContent();
    void controlInsertReachesItsCommand();
    void searchMarksAreNoEdit();
    void renamingFrontsTheNotesWindow();
    void theNewCaptionShowsOnlyWithTheNewBody();
    void aReadOnlyNoteSaysWhyKeysDoNothing();
};

void EditorWindowTest::emptyNoteOpensEmptyAndFirstSaveCreatesTheFile() {
    Harness h;
    // Writes an empty file first, so the note exists with zero bytes. The size panel shows 0B, and
    // Save is disabled until something changes.
    test::writeBytes(h.file(kFirst), {});
    NoteEditorWindow* window = h.open(kFirst);
    QVERIFY(window);
    QVERIFY(window->editor()->document()->isEmpty());
    QCOMPARE(h.sizeText, QStringLiteral("<Size> 0B"));
    QVERIFY(!h.action(actions::ISaveDoc)->isEnabled());

    type(*window, QStringLiteral("hello"));
    QVERIFY(h.action(actions::ISaveDoc)->isEnabled());
    // Exactly one noteSaved signal for the one save.
    QSignalSpy saved(h.area.get(), &EditorArea::noteSaved);
    h.area->saveActive();
    QCOMPARE(saved.count(), 1);
    QVERIFY(!window->editor()->document()->isModified());
    QVERIFY(!h.action(actions::ISaveDoc)->isEnabled());
    QCOMPARE(storedText(h, kFirst), QStringLiteral("hello"));
    QCOMPARE(h.dialogs.questions().size(), 0);
    // The size panel follows the save rather than keeping the size the note opened with.
    QVERIFY2(h.sizeText.startsWith(QStringLiteral("<Size> ")) && h.sizeText != QStringLiteral("<Size> 0B"),
             qPrintable(h.sizeText));

    // Unchanged: nothing is written again.
    const QDateTime written = QFileInfo(h.file(kFirst)).lastModified();
    // Time is what is checked: a second write would show in the file's time.
    QTest::qWait(20);
    // A second save with no changes must leave the file's modification time as it was.
    h.area->saveActive();
    QCOMPARE(QFileInfo(h.file(kFirst)).lastModified(), written);
}

void EditorWindowTest::captionsOfNotesAndDiaryEntries() {
    Harness h;
    h.setChecked(actions::BJWindowsM, true);
    NoteEditorWindow* note = h.open(kFirst, QStringLiteral("Plans"));
    // The editor sits in a subwindow, so the caption is read from the parent's window title.
    QCOMPARE(note->parentWidget()->windowTitle(), QStringLiteral("<BJqz>Book | Plans"));
    NoteEditorWindow* diary = h.open(kSecond, QStringLiteral("2012-01-01 10:00:00"), QStringLiteral("02"));
    QCOMPARE(diary->parentWidget()->windowTitle(), QStringLiteral("<RJqz>2012-01-01 10:00:00"));
    QCOMPARE(diary->kind(), NoteEditorWindow::Kind::Diary);
}

void EditorWindowTest::popupMenuHoldsTheDesignedCommandsInOrder() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    QStringList shown;
    for (const QAction* entry : window->popupMenu()->actions()) {
        // A separator is recorded as "|" plus its object name, so both the grouping and the order
        // are checked in one string.
        shown.append(entry->isSeparator() ? QLatin1Char('|') + entry->objectName() : entry->objectName());
    }
    QCOMPARE(
        shown.join(QLatin1Char(' ')),
        QStringLiteral("ICOPY ICUT IDELETE IPASTE IPASTEtxt ISELECTALL |FID IFIND BJLiShi |Lx BJLink BJLinkList |Tb "
                       "IBullet INumber ITable ITabRowAdd ITabRowDel ITabColAdd ITabColDel"));
    // The menu shares the main window's commands rather than copies of them.
    QCOMPARE(window->popupMenu()->actions().first(), h.action(actions::ICOPY));
}

void EditorWindowTest::selectionCounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    // With labels H and C, "H1  C2" counts one Chinese character and two letters. The blank is not
    // counted.
    QTest::newRow("two letters, a blank, one Chinese") << QStringLiteral("ab 中") << QStringLiteral("H1  C2");
    QTest::newRow("paragraph ends and objects are not counted")
        << QStringLiteral("中\u2029\uFFFCx\t") << QStringLiteral("H1  C1");
    // U+20000 is a surrogate pair in a QString but counts as one character.
    QTest::newRow("a character beyond the basic plane is one")
        << QStringLiteral("\U00020000") << QStringLiteral("H1  C0");
    // 1234 letters are shown with a thousands separator.
    QTest::newRow("thousands") << QString(1234, QLatin1Char('x')) << QStringLiteral("H0  C1,234");
}

void EditorWindowTest::selectionCounts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Passing the labels "H" and "C" keeps the expected strings independent of the real labels.
    QCOMPARE(selectionCountText(text, QStringLiteral("H"), QStringLiteral("C")), shown);
}

void EditorWindowTest::boldOnTwoRunsAddsOneStyle() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("one two three"));
    // The number of text styles before any formatting. The first style added gets this index.
    const qsizetype before = window->editor()->styles().text.size();

    select(*window, 0, 3);
    QCOMPARE(h.selectionText, QStringLiteral("<Han>0  <Char>3"));
    h.action(actions::IBOLD)->trigger();
    select(*window, 8, 13);
    h.action(actions::IBOLD)->trigger();

    // Bolding two separate runs adds only one style, which both runs share at index before. The
    // unformatted word between them keeps style 0.
    QCOMPARE(window->editor()->styles().text.size(), before + 1);
    QCOMPARE(styleAt(*window, 0), int(before));
    QCOMPARE(styleAt(*window, 8), int(before));
    QCOMPARE(styleAt(*window, 4), 0);
    QVERIFY(window->editor()->styles().text.at(before).bold);
    QVERIFY(!window->editor()->styles().text.at(before).standard);

    h.area->saveActive();
    const Body body = storedBody(h, kFirst);
    QCOMPARE(body.styles.text.size(), before + 1);
}

void EditorWindowTest::indentStopsAt200AndOutdentAt0() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("indented"));
    select(*window, 0, 4);
    // Twelve indents of 20 would reach 240, so the stop at 200 is reached. Twelve outdents reach 0
    // after ten and stay there.
    for (int i = 0; i < 12; ++i) {
        h.action(actions::IINDENT)->trigger();
    }
    QCOMPARE(leftIndentAtCaret(*window), 200);
    for (int i = 0; i < 12; ++i) {
        h.action(actions::IOUTDENT)->trigger();
    }
    QCOMPARE(leftIndentAtCaret(*window), 0);
    // Every level from 0 to 200 in steps of 20 is one paragraph style, the stored 0 included.
    QCOMPARE(window->editor()->styles().paragraph.size(), StyleSheet::kFixedParagraphStyles + 10);
}

void EditorWindowTest::checkedAlignmentDoesNothing() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("aligned"));
    h.area->saveActive();
    select(*window, 0, 3);
    // Left alignment is checked for an unaligned paragraph. Triggering it again must neither
    // modify the document nor add a paragraph style.
    QVERIFY(h.action(actions::ILEFT)->isChecked());
    h.action(actions::ILEFT)->trigger();
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(window->editor()->styles().paragraph.size(), StyleSheet::kFixedParagraphStyles);

    h.action(actions::ICENTER)->trigger();
    // The mask keeps only the horizontal part of the alignment.
    QCOMPARE(window->editor()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QVERIFY(h.action(actions::ICENTER)->isChecked());
    QVERIFY(!h.action(actions::ILEFT)->isChecked());
    // Centred paragraphs are a fixed style already.
    QCOMPARE(window->editor()->styles().paragraph.size(), StyleSheet::kFixedParagraphStyles);
}

void EditorWindowTest::commandsNeedASelection_data() {
    QTest::addColumn<ActionName>("command");
    using namespace actions;
    // Each command is run once with only a caret and no selection.
    for (const ActionName name : {IBOLD, IITALIC, IUNDERLINE, IUPB, IDowB, IDLEeter, IUNLINK, ICENTER, IRIGHT,
                                  IJustify, IINDENT, IOUTDENT}) {
        QTest::newRow(qPrintable(name.objectName())) << name;
    }
}

void EditorWindowTest::commandsNeedASelection() {
    QFETCH(ActionName, command);
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("no selection"));
    h.area->saveActive();
    QAction* action = h.action(command);
    const bool wasChecked = action->isChecked();
    // The caret is at the end after typing, with nothing selected. The document must stay
    // unmodified, the styles must equal the standard sheet with the settings applied, and the
    // checked state must not change.
    action->trigger();
    QVERIFY(!window->editor()->document()->isModified());
    StyleSheet preferred = StyleSheet::standardSheet();
    applyEditorSettings(preferred, h.settings);
    QCOMPARE(window->editor()->styles(), preferred);
    QCOMPARE(action->isChecked(), wasChecked);
}

void EditorWindowTest::unlinkLeavesNormalTextWithItsTag() {
    Harness h;
    Body body;
    BodyParagraph paragraph;
    BodyItem link;
    // A link item is built directly and written through NoteFile, so the window loads it from its
    // stored form.
    link.style = StyleSheet::kJump;
    link.text = QStringLiteral("the site");
    link.tag = QStringLiteral("https://example.org/");
    paragraph.items = {link};
    body.paragraphs = {paragraph};
    QVERIFY(NoteFile(h.file(kFirst), kFirst, h.folder.keys()).write(BodyFormat::write(body), {}).ok());

    NoteEditorWindow* window = h.open(kFirst);
    select(*window, 0, 8);
    QVERIFY(window->editor()->textCursor().charFormat().isAnchor());
    // Unlinking removes the anchor. The stored item becomes kNormal and keeps its tag.
    h.action(actions::IUNLINK)->trigger();
    select(*window, 0, 8);
    QVERIFY(!window->editor()->textCursor().charFormat().isAnchor());
    h.area->saveActive();

    const Body stored = storedBody(h, kFirst);
    QCOMPARE(stored.paragraphs.size(), 1);
    const BodyItem& item = stored.paragraphs.at(0).items.at(0);
    QCOMPARE(item.text, QStringLiteral("the site"));
    QCOMPARE(item.style, int(StyleSheet::kNormal));
    QCOMPARE(item.tag, QStringLiteral("https://example.org/"));
}

void EditorWindowTest::toolbarFollowsTheCaretWithoutFeedingBack() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("plain big"));
    select(*window, 6, 9);
    h.sizeBox->setCurrentText(QStringLiteral("20"));
    // As in the look test, emitting activated applies the size, which adds one text style.
    Q_EMIT h.sizeBox->activated(2);
    const qsizetype styles = window->editor()->styles().text.size();
    QCOMPARE(styles, StyleSheet::kFixedTextStyles + 1);

    // Moving the caret refreshes the boxes; the refresh must not format anything.
    h.area->saveActive();
    QTextCursor cursor = window->editor()->textCursor();
    // Position 8 lies inside "big" (6 to 9), which has size 20. Position 2 lies in "plain", which
    // shows the default size and Arial.
    cursor.setPosition(8);
    window->editor()->setTextCursor(cursor);
    QCOMPARE(h.sizeBox->currentText(), QStringLiteral("20"));
    cursor.setPosition(2);
    window->editor()->setTextCursor(cursor);
    QCOMPARE(h.sizeBox->currentText(), QString::number(h.settings.defaultFontSize));
    QCOMPARE(h.fontBox->currentText(), QStringLiteral("Arial"));
    QVERIFY(!window->editor()->document()->isModified());
    QCOMPARE(window->editor()->styles().text.size(), styles);

    // A font chosen by the user applies to the selection.
    select(*window, 0, 5);
    // Picking index 1 in the font box applies Courier New to the selection and records it as
    // pendingFontName.
    h.fontBox->setCurrentIndex(1);
    QCOMPARE(window->editor()->textCursor().charFormat().fontFamilies().toStringList().value(0),
             QStringLiteral("Courier New"));
    QCOMPARE(window->pendingFontName, QStringLiteral("Courier New"));
}

void EditorWindowTest::pageBreakAndHorizontalLineAreStored() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("abcdef"));
    // select(3, 3) leaves a caret after "abc". The line and the page break split the text into
    // three paragraphs: "abc", the line, and "def", which starts a new page.
    select(*window, 3, 3);
    h.action(actions::IILINE)->trigger();
    h.action(actions::IPageBreak)->trigger();
    h.area->saveActive();
    Body body = storedBody(h, kFirst);
    QCOMPARE(body.paragraphs.size(), 3);
    QVERIFY(body.paragraphs.at(1).line.has_value());
    QCOMPARE(body.paragraphs.at(2).items.at(0).text, QStringLiteral("def"));
    QVERIFY(body.paragraphs.at(2).pageBreakBefore);

    // The caret is still in the third paragraph, so IOutPageBreak removes its page break.
    h.action(actions::IOutPageBreak)->trigger();
    h.area->saveActive();
    body = storedBody(h, kFirst);
    QVERIFY(!body.paragraphs.at(2).pageBreakBefore);
}

void EditorWindowTest::bitmapPasteWinsOverHtml() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    window->editor()->setFocus();
    // The clipboard takes ownership of the QMimeData. It holds both HTML and an image, and both
    // pastes must take the image.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold html</b>"));
    data->setImageData(bigImage(40, 30));
    QApplication::clipboard()->setMimeData(data);

    // Two pastes give two pictures, each stored as .jpg, and none of the HTML text.
    window->editor()->paste();            // the editor's own paste, as Ctrl+V
    h.action(actions::IPASTE)->trigger(); // the menu's paste
    h.area->saveActive();

    const Body body = storedBody(h, kFirst);
    const QList<BodyItem>& items = body.paragraphs.at(0).items;
    int pictures = 0;
    for (const BodyItem& item : items) {
        QVERIFY(!item.text.contains(QStringLiteral("html")));
        if (item.kind == BodyItem::Kind::Picture) {
            ++pictures;
            QVERIFY(item.name.endsWith(QStringLiteral(".jpg")));
        }
    }
    QCOMPARE(pictures, 2);
}

void EditorWindowTest::menuPasteClearsHtmlFormatting() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    window->editor()->setFocus();
    auto* data = new QMimeData;
    // The Paste command keeps the text and its two paragraphs but drops the HTML formatting. All
    // items come out kNormal, and no text style is added.
    data->setHtml(
        QStringLiteral("<p><span style='font-size:30pt;color:red'><b>Big</b> red</span></p><p>next</p>"));
    data->setText(QStringLiteral("Big red\nnext"));
    QApplication::clipboard()->setMimeData(data);

    h.action(actions::IPASTE)->trigger();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("Big red\nnext"));
    QCOMPARE(window->editor()->document()->blockCount(), 2);
    h.area->saveActive();
    const Body body = storedBody(h, kFirst);
    QCOMPARE(body.styles.text.size(), StyleSheet::kFixedTextStyles);
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            QCOMPARE(item.style, int(StyleSheet::kNormal));
        }
    }
}

void EditorWindowTest::picturesTravelBetweenNotes() {
    Harness h;
    h.setChecked(actions::BJWindowsM, true);
    NoteEditorWindow* from = h.open(kFirst);
    type(*from, QStringLiteral("before "));
    // A copy and paste between two notes carries the picture. It lands in the second note's
    // pictures, and the item after the "before " text refers to it by its key.
    QVERIFY(from->editor()->insertPastedImage(bigImage(30, 20)));
    type(*from, QStringLiteral(" after"));
    from->editor()->setFocus();
    from->editor()->selectAll();
    from->editor()->copy();

    NoteEditorWindow* to = h.open(kSecond);
    to->editor()->setFocus();
    to->editor()->paste();
    h.area->saveActive();
    QCOMPARE(h.dialogs.questions().size(), 0);
    const Result<NoteFileContent> stored = NoteFile(h.file(kSecond), kSecond, h.folder.keys()).read();
    QVERIFY(stored.ok());
    QCOMPARE(stored->pictures.size(), 1);
    const Body body = BodyFormat::read(stored->body).body;
    QCOMPARE(body.paragraphs.at(0).items.at(1).kind, BodyItem::Kind::Picture);
    QCOMPARE(body.paragraphs.at(0).items.at(1).name, stored->pictures.firstKey());
}

void EditorWindowTest::hugePastesAreScaledOrRefused() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    window->editor()->setFocus();
    // 9000 × 1500 exceeds the width limit, so the user is asked about scaling. 4096 / 9000 × 1500
    // is 682.67, which the question shows as 682.
    QApplication::clipboard()->setImage(bigImage(9000, 1500));
    window->editor()->paste();
    QCOMPARE(h.dialogs.questions().size(), 1);
    QVERIFY2(h.dialogs.questions().at(0).text.contains(QStringLiteral("4096 × 682")),
             qPrintable(h.dialogs.questions().at(0).text));
    h.area->saveActive();
    const Body body = storedBody(h, kFirst);
    QCOMPARE(body.paragraphs.at(0).items.at(0).kind, BodyItem::Kind::Picture);
    // Shown no wider than the page, its pixels kept.
    const BodyItem& picture = body.paragraphs.at(0).items.at(0);
    QVERIFY2(picture.width > 0 && picture.width <= window->editor()->viewport()->width(),
             qPrintable(QString::number(picture.width)));

    // One character over kMaxPastedCharacters. Both the editor's paste and IPASTEtxt refuse, each
    // asking once, so with the earlier question there are three. The save above left the document
    // unmodified, and it stays so.
    QApplication::clipboard()->setText(QString(kMaxPastedCharacters + 1, QLatin1Char('x')));
    window->editor()->paste();
    h.action(actions::IPASTEtxt)->trigger();
    QCOMPARE(h.dialogs.questions().size(), 3);
    QVERIFY(!window->editor()->document()->isModified());
}

void EditorWindowTest::clipboardCommandsServeTheFocusedControl() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("editor text"));
    QApplication::clipboard()->setText(QStringLiteral("clip"));

    // With the search box focused, the clipboard commands work on it and leave the editor's text
    // alone.
    h.searchBox->setFocus();
    QVERIFY(QApplication::focusWidget() == h.searchBox);
    h.action(actions::IPASTE)->trigger();
    QCOMPARE(h.searchBox->text(), QStringLiteral("clip"));
    h.action(actions::ISELECTALL)->trigger();
    QCOMPARE(h.searchBox->selectedText(), QStringLiteral("clip"));
    h.action(actions::IDELETE)->trigger();
    QCOMPARE(h.searchBox->text(), QString());
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("editor text"));

    window->editor()->setFocus();
    h.action(actions::ISELECTALL)->trigger();
    h.action(actions::ICOPY)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("editor text"));
    // Pasting the copied text back and then undoing restores the editor's text.
    h.action(actions::IPASTEtxt)->trigger();
    h.action(actions::IUNDO)->trigger();
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("editor text"));
}

void EditorWindowTest::editorKeysUseTheEditorsOwnHandling() {
    Harness h;
    // The actions are added to the main window so their shortcuts are live beside the editor's own
    // keys.
    for (const ActionName name :
         {actions::ICOPY, actions::ICUT, actions::IPASTE, actions::IUNDO, actions::IREDO, actions::IBOLD}) {
        h.window.addAction(h.action(name));
    }
    NoteEditorWindow* window = h.open(kFirst);
    NoteTextEdit* editor = window->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    select(*window, 0, 3);
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    // The first text style added by Ctrl+B gets index kFixedTextStyles. Undo returns the text to
    // kNormal, and Shift+Ctrl+Z brings it back.
    QCOMPARE(styleAt(*window, 0), int(StyleSheet::kFixedTextStyles));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(styleAt(*window, 0), int(StyleSheet::kNormal));
    // Shift+Ctrl+Z is shown as redo and redoes.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(styleAt(*window, 0), int(StyleSheet::kFixedTextStyles));

    // Ctrl+V is the editor's own paste, which keeps the formatting of HTML (the Paste command clears it).
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<i>slanted</i>"));
    data->setText(QStringLiteral("slanted"));
    QApplication::clipboard()->setMimeData(data);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("abcslanted"));
    // "slanted" starts at 3, so 4 to 5 lies inside it and must be italic.
    select(*window, 4, 5);
    QVERIFY(editor->textCursor().charFormat().fontItalic());
}

void EditorWindowTest::windowModeReusesOrFrontsWindows() {
    Harness h;
    h.setChecked(actions::BJWindowsM, true);
    NoteEditorWindow* first = h.open(kFirst);
    type(*first, QStringLiteral("unsaved"));
    NoteEditorWindow* second = h.open(kSecond);
    QVERIFY(first != second);
    QCOMPARE(h.mdi->subWindowList().size(), 2);
    // Opening a note that is already open returns its window without reloading it.
    QCOMPARE(h.open(kFirst), first);
    QCOMPARE(first->editor()->toPlainText(), QStringLiteral("unsaved")); // not loaded again
    QCOMPARE(h.mdi->subWindowList().size(), 2);
}

void EditorWindowTest::singleWindowModeSavesAndClosesTheOthers() {
    Harness h;
    h.setChecked(actions::BJWindowsM, true);
    NoteEditorWindow* first = h.open(kFirst);
    type(*first, QStringLiteral("first body"));
    NoteEditorWindow* second = h.open(kSecond);
    type(*second, QStringLiteral("second body"));

    // With window mode off, opening a third note reuses the last window. The other notes are saved
    // without asking and their windows closed, and the remaining window is maximized.
    h.setChecked(actions::BJWindowsM, false);
    NoteEditorWindow* reused = h.open(kThird);
    QCOMPARE(reused, second);
    // Closing subwindows is deferred, so QTRY waits.
    QTRY_COMPARE(h.mdi->subWindowList().size(), 1);
    QVERIFY(h.mdi->subWindowList().at(0)->isMaximized());
    QCOMPARE(reused->noteId(), kThird);
    QVERIFY(reused->editor()->document()->isEmpty());
    QCOMPARE(storedText(h, kFirst), QStringLiteral("first body"));
    QCOMPARE(storedText(h, kSecond), QStringLiteral("second body"));
    QCOMPARE(h.dialogs.questions().size(), 0);
}

void EditorWindowTest::noAnswerDropsImplicitButKeepsExplicitChanges() {
    Harness h;
    // With ShowSave checked, saving asks first. A No to an explicit save keeps the changes and
    // writes no file. The question starts with the caption and then "\r\r".
    h.setChecked(actions::ShowSave, true);
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("kept"));

    h.dialogs.answerNo();
    h.area->saveActive();
    QVERIFY(window->editor()->document()->isModified());
    QVERIFY(h.action(actions::ISaveDoc)->isEnabled());
    QVERIFY(!QFileInfo::exists(h.file(kFirst)));
    QVERIFY(h.dialogs.questions().at(0).text.startsWith(QStringLiteral("<BJqz>Book | Note\r\r")));

    h.dialogs.answerNo();
    // Opening another note in the same window saves implicitly. A No there drops the changes, so
    // no file exists and the note reopens empty.
    h.open(kSecond); // reuses the window: an implicit save
    QCOMPARE(h.dialogs.questions().size(), 2);
    QVERIFY(!QFileInfo::exists(h.file(kFirst)));
    NoteEditorWindow* back = h.open(kFirst);
    QVERIFY(back->editor()->document()->isEmpty());

    type(*back, QStringLiteral("saved"));
    // A Yes writes the note. allAnswersUsed checks that every scripted answer was taken.
    h.dialogs.answerYes();
    h.area->saveActive();
    QCOMPARE(storedText(h, kFirst), QStringLiteral("saved"));
    QVERIFY(h.dialogs.allAnswersUsed());
}

void EditorWindowTest::readOnlyEditorRefusesChanges() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("text"));
    h.area->saveActive();
    // The window is closed so that reopening it creates a fresh editor under the read-only
    // setting.
    h.area->closeNoteEditors(kFirst);
    QTRY_COMPARE(h.mdi->subWindowList().size(), 0);

    // Unchecking BJEdit opens notes read-only.
    h.setChecked(actions::BJEdit, false);
    window = h.open(kFirst);
    QVERIFY(window->editor()->isReadOnly());
    window->editor()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    select(*window, 0, 4);
    using namespace actions;
    for (const ActionName name :
         {IBOLD, ICENTER, IINDENT, IDLEeter, IILINE, IPageBreak, IPASTE, IPASTEtxt, ILineColorMov}) {
        h.action(name)->trigger();
    }
    window->editor()->paste();
    QTest::keyClicks(window->editor(), QStringLiteral("typed"));
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("text"));
    QVERIFY(!window->editor()->document()->isModified());
    StyleSheet preferred = StyleSheet::standardSheet();
    applyEditorSettings(preferred, h.settings);
    QCOMPARE(window->editor()->styles(), preferred);
}

void EditorWindowTest::damagedBodyIsReportedAndNotOverwritten() {
    Harness h;
    // Bytes that are not a valid note file. Opening reports them once, naming the caption in
    // quotes and the file's path, and marks the stored body as damaged.
    test::writeBytes(h.file(kFirst), QByteArrayLiteral("not an archive"));
    NoteEditorWindow* window = h.open(kFirst, QStringLiteral("Broken"));
    QCOMPARE(h.dialogs.questions().size(), 1);
    QVERIFY(h.dialogs.questions().at(0).text.contains(QStringLiteral("“Broken”")));
    QVERIFY(h.dialogs.questions().at(0).text.contains(h.file(kFirst)));
    QVERIFY(window->storedBodyDamaged());

    // Closing with changes asks first; No keeps the stored file as it was.
    type(*window, QStringLiteral("new text"));
    h.dialogs.answerNo();
    // Closing with changes asks. A No leaves the stored bytes as they were.
    window->parentWidget()->close();
    QCOMPARE(h.dialogs.questions().size(), 2);
    QCOMPARE(test::readBytes(h.file(kFirst)), QByteArrayLiteral("not an archive"));
}

void EditorWindowTest::failedSaveKeepsTheChangesAndTheWindow() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("precious"));
    // A folder where the note file belongs: nothing can be written there.
    QVERIFY(QDir().mkpath(h.file(kFirst)));

    // The save fails with one question naming the path. The changes and the enabled Save command
    // remain.
    h.area->saveActive();
    QCOMPARE(h.dialogs.questions().size(), 1);
    QVERIFY(h.dialogs.questions().at(0).text.contains(h.file(kFirst)));
    QVERIFY(window->editor()->document()->isModified());
    QVERIFY(h.action(actions::ISaveDoc)->isEnabled());

    // After the failed save, closing the window leaves it open with its text.
    window->parentWidget()->close();
    // A window that did close would be gone once its deletion is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(h.mdi->subWindowList().size(), 1);
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("precious"));

    h.setChecked(actions::BJWindowsM, false);
    // In single-window mode, opening another note returns this window, but it stays on kFirst, so
    // the unsaved text is not replaced.
    QCOMPARE(h.open(kSecond), window);
    QCOMPARE(window->noteId(), kFirst);
}

void EditorWindowTest::checkpointsAndPageBreaksAreDrawn() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    NoteTextEdit* editor = window->editor();
    type(*window, QStringLiteral("First page\nSecond page"));
    const QImage plain = editor->viewport()->grab().toImage();
    // Before any check-point exists, no pixel has kCheckpointColor.
    QCOMPARE(pixelsOf(plain, kCheckpointColor), 0);

    QTextCursor caret(editor->document());
    caret.setPosition(5);
    setAnchorAt(caret, QStringLiteral("middle"), QStringLiteral("1201011"));
    QTextBlock second = editor->document()->lastBlock();
    // Merges an always-before page break into the last paragraph's block format.
    QTextCursor(second).mergeBlockFormat([] {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return format;
    }());
    const QImage marked = editor->viewport()->grab().toImage();
    // The flag of the check-point, in lime.
    QVERIFY2(pixelsOf(marked, kCheckpointColor) >= 20,
             qPrintable(QString::number(pixelsOf(marked, kCheckpointColor))));
    // A dashed line across the view where the second paragraph starts its page.
    const int row = qRound(editor->document()->documentLayout()->blockBoundingRect(second).top());
    QVERIFY(pixelsOf(marked, kPageBreakColor, row) > marked.width() / 3);
    QCOMPARE(pixelsOf(plain, kPageBreakColor, row), 0);
}

void EditorWindowTest::droppedFilesBecomeTheirContent() {
    Harness h;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("photo.png"));
    bigImage(40, 30).save(picture);
    // A text file with a CRLF line end, a small RTF file with bold text, and a file of a type with
    // no content handler.
    const QString text = test::fileWith(dir.filePath(QStringLiteral("notes.txt")), "line one\r\nline two");
    const QString rich =
        test::fileWith(dir.filePath(QStringLiteral("letter.rtf")), "{\\rtf1\\ansi {\\b bold}}");
    const QString other = test::fileWith(dir.filePath(QStringLiteral("archive.zip")), "PK");
    NoteEditorWindow* window = h.open(kFirst);
    NoteTextEdit* editor = window->editor();

    QMimeData pictureDrop;
    pictureDrop.setUrls({QUrl::fromLocalFile(picture)});
    // A dropped picture becomes one picture. The first character is an image whose name comes from
    // the picture's key.
    QVERIFY(drop(*editor, pictureDrop));
    QCOMPARE(editor->pictures().size(), 1);
    QTextCursor first(editor->document());
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QVERIFY(first.charFormat().isImageFormat());
    QCOMPARE(first.charFormat().toImageFormat().name(), pictureResourceName(editor->pictures().firstKey()));

    QMimeData textDrop;
    textDrop.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(rich)});
    editor->document()->clear();
    // The text and RTF files are inserted in order. "line one", the break and "line two" take 17
    // positions, so "bold" starts at 17 and 18 to 19 lies inside it.
    QVERIFY(drop(*editor, textDrop));
    QCOMPARE(editor->toPlainText(), QStringLiteral("line one\nline twobold"));
    select(*window, 18, 19);
    QCOMPARE(editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(editor->document()->isModified());

    // A drop holding any other file is taken as before: the files' addresses as text, no picture.
    QMimeData mixedDrop;
    mixedDrop.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(other)});
    editor->document()->clear();
    QVERIFY(drop(*editor, mixedDrop));
    QVERIFY(editor->toPlainText().contains(QStringLiteral("archive.zip")));
    // The count of 1 means the mixed drop added no picture.
    QCOMPARE(editor->pictures().size(), 1);
}

void EditorWindowTest::controlInsertReachesItsCommand() {
    Harness h;
    QAction* emoticon = h.action(actions::IImgXLF);
    // IImgXLF is enabled and added to the window so that its Ctrl+Insert shortcut is live.
    emoticon->setEnabled(true);
    h.window.addAction(emoticon);
    h.window.addAction(h.action(actions::ICOPY));
    QSignalSpy fired(emoticon, &QAction::triggered);
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("selected"));
    select(*window, 0, 8);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    window->editor()->setFocus();
    QVERIFY(window->editor()->hasFocus());

    QTest::keyClick(window->editor(), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(fired.count(), 1);
    // Ctrl+Insert ran the command and left the clipboard as it was, so it did not copy.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Ctrl+C still copies.
    QTest::keyClick(window->editor(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("selected"));
}

void EditorWindowTest::searchMarksAreNoEdit() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    // The text is saved and reopened, so the HTML compared later is the loaded state.
    type(*window, QStringLiteral("An apple a day; APPLE pie."));
    h.area->saveActive();
    window->parentWidget()->close();
    window = h.open(kFirst);
    NoteTextEdit* editor = window->editor();
    const QString stored = editor->document()->toHtml();
    // The default font is changed after opening. The mark format must follow the current settings:
    // Courier New, 18 pt, bold, on yellow.
    h.settings.defaultFont = QStringLiteral("Courier New");

    // Two hits for "apple" in either case. The first starts at 3.
    QCOMPARE(SearchMarks::of(*editor->document()).mark({QStringLiteral("apple")}, h.area->searchMarkFormat()),
             2);
    const QList<QTextLayout::FormatRange> marks = editor->document()->firstBlock().layout()->formats();
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.first().start, 3);
    QCOMPARE(marks.first().format.background().color(), QColor(255, 255, 0));
    QCOMPARE(marks.first().format.fontPointSize(), 18.0);
    QCOMPARE(marks.first().format.fontWeight(), int(QFont::Bold));
    QCOMPARE(marks.first().format.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});

    editor->setFocus();
    // The marks are no edit, so Ctrl+Z changes nothing. The document stays unmodified with the
    // same HTML, and the marks remain.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!editor->document()->isModified());
    QVERIFY(!h.action(actions::ISaveDoc)->isEnabled());
    QCOMPARE(editor->document()->toHtml(), stored);
    QCOMPARE(editor->document()->firstBlock().layout()->formats().size(), 2);

    // Another note shown in the same window starts without the marks.
    test::writeBytes(h.file(kSecond), {});
    h.setChecked(actions::BJWindowsM, false);
    window = h.open(kSecond);
    QCOMPARE(window->editor(), editor);
    type(*window, QStringLiteral("apple"));
    QVERIFY(editor->document()->firstBlock().layout()->formats().isEmpty());
}

void EditorWindowTest::renamingFrontsTheNotesWindow() {
    Harness h;
    h.setChecked(actions::BJWindowsM, true);
    NoteEditorWindow* first = h.open(kFirst, QStringLiteral("Old"));
    NoteEditorWindow* second = h.open(kSecond);
    QCOMPARE(h.area->activeEditor(), second);
    // The count of main-caption resets before the rename, so at least one more can be seen after
    // it.
    const int captionsBefore = h.mainCaptionResets;

    // Renaming fronts the renamed note's window and updates its caption and title.
    h.area->renameNote(kFirst, QStringLiteral("New"), QStringLiteral("<BJqz>Book | New"));
    QCOMPARE(h.area->activeEditor(), first);
    QCOMPARE(first->caption(), QStringLiteral("New"));
    QCOMPARE(first->parentWidget()->windowTitle(), QStringLiteral("<BJqz>Book | New"));
    QVERIFY(h.mainCaptionResets > captionsBefore);
}

void EditorWindowTest::theNewCaptionShowsOnlyWithTheNewBody() {
    Harness h;
    // Saves two notes with different bodies, so that switching between them can be told apart.
    for (const auto& [id, text] :
         {std::pair{kFirst, QStringLiteral("alpha body")}, std::pair{kSecond, QStringLiteral("beta body")}}) {
        type(*h.open(id, QStringLiteral("note")), text);
        h.area->saveActive();
    }
    NoteEditorWindow* window = h.open(kFirst, QStringLiteral("Alpha"));
    QString shownWithTitle;
    // Records the editor's text at the moment the window title changes. It must already be the new
    // note's body.
    QObject::connect(window->parentWidget(), &QWidget::windowTitleChanged, window,
                     [&]() { shownWithTitle = window->editor()->toPlainText(); });
    QCOMPARE(h.open(kSecond, QStringLiteral("Beta")), window);
    QCOMPARE(window->parentWidget()->windowTitle(), QStringLiteral("<BJqz>Book | Beta"));
    QCOMPARE(shownWithTitle, QStringLiteral("beta body"));
}

void EditorWindowTest::aReadOnlyNoteSaysWhyKeysDoNothing() {
    Harness h;
    NoteEditorWindow* window = h.open(kFirst);
    type(*window, QStringLiteral("kept"));
    // With editing off, each change key emits readOnlyKeyRefused, so X and Backspace give two
    // refusals.
    h.area->setEditable(false);
    QSignalSpy refused(h.area.get(), &EditorArea::readOnlyKeyRefused);
    QTest::keyClick(window->editor(), Qt::Key_X);
    QTest::keyClick(window->editor(), Qt::Key_Backspace);
    QCOMPARE(refused.count(), 2);
    // Moving through the text is no change, so it is no refusal.
    QTest::keyClick(window->editor(), Qt::Key_Left);
    QTest::keyClick(window->editor(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(refused.count(), 2);
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
