/*
 * Tests the note editor's printing, print preview and page setup from end to end. Each test builds
 * a Printing fixture whose callbacks stand in for the printer, preview and setup dialogs, and then
 * drives PrintingCommands directly or through its actions. The PDF that results is checked with
 * the command-line tools pdfinfo, pdftoppm, pdftotext and pdffonts. Pages are rendered at 72 dots
 * per inch, so one pixel is one point. Margins given in millimetres pass through points() and are
 * compared with the edges of the printed background or of the ink.
 */
#include "WindowHarness.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PageMarginsDialog.h"
#include "editor/window/PrintPreviewDialog.h"
#include "editor/window/PrintingCommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>
#include <optional>

using namespace zk;
using zk::test::Harness;
using zk::test::type;

namespace {

// The colour of the background tile; backgroundArea matches it within 6 per channel so that
// rendering and rounding do not lose pixels.
const QColor kBackground(170, 200, 230);

// A 40 by 40 tile of that colour, stored under the key "01" by the fixture so that printing with a
// background has a picture to draw.
QPixmap solidBackground() {
    QPixmap tile(40, 40);
    tile.fill(kBackground);
    return tile;
}

// A note of three pages: each paragraph after the first starts a new page.
void writeThreePages(NoteEditorWindow& window) {
    // The cursor is a copy, but it edits the editor's own document, so the text lands in the note.
    QTextCursor cursor = window.editor()->textCursor();
    cursor.insertText(QStringLiteral("The first page of the printed note."));
    for (const char* text : {"The second page.", "The third and last page."}) {
        // The new block copies the current format with the page-break flag added, so the first
        // paragraph stays on page one and each later one opens a page: three blocks give three
        // pages.
        QTextBlockFormat paragraph = cursor.blockFormat();
        paragraph.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(paragraph);
        cursor.insertText(QLatin1String(text));
    }
}

// Test fixture: every PrintingSetup callback reads or writes these fields when it is called, not
// when it is built, so a test can change pdf, defaults, inPreview, inSetup or setupConfirmed after
// construction and before it calls a command.
struct Printing {
    Harness h;
    QTemporaryDir dir;
    PrintOptions defaults;
    // Left empty unless storePrintDefaults runs, so a test can tell whether the print defaults
    // were saved.
    std::optional<PrintOptions> stored;
    QString pdf;
    std::function<void(PrintPreviewDialog&)> inPreview;
    std::function<void(PageMarginsDialog&)> inSetup;
    bool setupConfirmed = true;
    // Declared last, so it is destroyed first, before the fields its callbacks capture through
    // this.
    std::unique_ptr<PrintingCommands> commands;

    Printing() {
        // Margins in millimetres (left, top, right, bottom); verifyMargins reads them the same
        // way.
        defaults.margins = QMarginsF(10, 20, 30, 40);
        pdf = dir.filePath(QStringLiteral("note.pdf"));
        PrintingSetup setup;
        setup.area = h.area.get();
        setup.actions = {.print = h.action(actions::IPRINT),
                         .pageSetup = h.action(actions::IPAGESETUP),
                         .printPreview = h.action(actions::IPRINTPREVIEW)};
        setup.dialogs = &h.dialogs;
        // Built afresh on each call from the items of sizeBox, so the setup dialog sees the box as
        // it is at that moment.
        setup.fontSizes = [this]() -> QStringList {
            QStringList sizes;
            for (int i = 0; i < h.sizeBox->count(); ++i) {
                sizes.append(h.sizeBox->itemText(i));
            }
            return sizes;
        };
        setup.printDefaults = [this]() -> PrintOptions {
            return defaults;
        };
        setup.storePrintDefaults = [this](const PrintOptions& options) -> void {
            stored = options;
        };
        setup.textDefaults = [this]() -> EditorSettings {
            return h.settings;
        };
        setup.storeTextDefaults = [this](const EditorSettings& settings) -> void {
            h.settings = settings;
        };
        // Acts as a printer dialog that the user always confirms: output goes to the PDF path on
        // A4. Because pdf is read here, a test that repoints pdf changes where the file is
        // written.
        setup.showPrinterDialog = [this](QPrinter& printer) -> bool {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        setup.showPreview = [this](PrintPreviewDialog& preview) -> void {
            if (inPreview) {
                inPreview(preview);
            }
        };
        // The dialog's result is setupConfirmed, so setting it to false makes the setup behave as
        // if cancelled after inSetup has edited the dialog.
        setup.showSetup = [this](PageMarginsDialog& dialog) -> bool {
            if (inSetup) {
                inSetup(dialog);
            }
            return setupConfirmed;
        };
        // The setup is moved in, so all its callbacks must be filled before this line.
        commands = std::make_unique<PrintingCommands>(std::move(setup));
        h.backgrounds.insert(QStringLiteral("01"), solidBackground());
    }
};

// The pages of a PDF file as pdftoppm draws them at 72 dots per inch, where a pixel is a point.
QList<QImage> renderedPages(const QString& pdf) {
    // pdftoppm writes prefix-N.png files, zero-padded to the same width, so sorting by name gives
    // page order. Every test has its own temporary folder, so no older pages get mixed in.
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf, prefix});
    // On a timeout or a non-zero exit the list is empty, and the caller's page-count comparison
    // fails.
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        return {};
    }
    QList<QImage> pages;
    QDir folder(QFileInfo(pdf).absolutePath());
    for (const QString& name : folder.entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name)) {
        pages.append(QImage(folder.filePath(name)));
    }
    return pages;
}

QString pdfInfo(const QString& pdf) {
    QProcess info;
    // The result of the wait is not checked; if the tool fails, the output is empty and the
    // caller's pattern checks fail, showing the output.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The smallest rectangle that holds every pixel of the background's colour.
QRect backgroundArea(const QImage& page) {
    // Starts as a null rectangle. Uniting it with a one-pixel rectangle gives that pixel, so the
    // result stays empty only when no pixel matches.
    QRect area;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (qAbs(pixel.red() - kBackground.red()) < 6 && qAbs(pixel.blue() - kBackground.blue()) < 6 &&
                qAbs(pixel.green() - kBackground.green()) < 6) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

// 72 points to the inch and 25.4 mm to the inch: 10 mm is about 28.35 points, and 25 mm is about
// 70.87.
double points(double millimetres) {
    return millimetres * 72 / 25.4;
}

// The coloured background fills the page inside the margins exactly, so its edges are the margins.
void verifyMargins(const QImage& page, const QMarginsF& mm) {
    const QRect area = backgroundArea(page);
    QVERIFY2(!area.isEmpty(), "the background picture was not printed");
    // Each side may be off by 1.5 points to allow for rounding in the renderer. For the default
    // left margin of 10 mm, the first background column must lie between about 26.9 and 29.9.
    QVERIFY2(qAbs(area.left() - points(mm.left())) <= 1.5, qPrintable(QString::number(area.left())));
    QVERIFY2(qAbs(area.top() - points(mm.top())) <= 1.5, qPrintable(QString::number(area.top())));
    // QRect::right() is the last column inside the rectangle, so the right margin is width − 1 −
    // right. On A4, about 595 points wide, a 30 mm margin (about 85 points) puts the last coloured
    // column near 509.
    QVERIFY2(qAbs(page.width() - 1 - area.right() - points(mm.right())) <= 1.5,
             qPrintable(QString::number(area.right())));
    QVERIFY2(qAbs(page.height() - 1 - area.bottom() - points(mm.bottom())) <= 1.5,
             qPrintable(QString::number(area.bottom())));
}

// The text of a PDF file as pdftotext lays it out, blanks and empty lines dropped.
QStringList pdfLines(const QString& pdf) {
    QProcess text;
    // With "-" the text goes to standard output; -layout keeps the cells of a table row on one
    // line.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000)) {
        return {};
    }
    QStringList lines;
    for (QString line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // All whitespace is removed, even inside a line, so "1. 步骤一" compares as "1.步骤一" and
        // spacing between the cells doesn't matter.
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!line.isEmpty()) {
            lines.append(line);
        }
    }
    return lines;
}

// A note with a table of three columns and two rows, then a numbered list with a nested level, made with the
// editor's commands.
void writeTableAndList(Printing& p, NoteEditorWindow& window) {
    NoteTextEdit& editor = *window.editor();
    type(window, QStringLiteral("表格："));
    // Three columns by two rows, as a QSize of width 3 and height 2, set before the ITable action
    // is triggered.
    p.h.tableSize = QSize(3, 2);
    p.h.action(actions::ITable)->trigger();
    QTextTable* table = editor.textCursor().currentTable();
    const QStringList cells{QStringLiteral("甲一"), QStringLiteral("乙一"), QStringLiteral("丙一"),
                            QStringLiteral("甲二"), QStringLiteral("乙二"), QStringLiteral("丙二")};
    for (int i = 0; i < cells.size(); ++i) {
        // The cells are filled row by row: i / 3 is the row and i % 3 the column, so i = 4 goes to
        // row 1, column 1 ("乙二").
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(cells.at(i));
    }
    editor.moveCursor(QTextCursor::End);
    const int listStart = editor.textCursor().position();
    type(window, QStringLiteral("步骤一\n步骤二\n细节一\n细节二\n步骤三"));
    // characterCount() counts the final paragraph separator, so minus one is the last position:
    // the selection runs from the first list item to the end.
    zk::test::select(window, listStart, editor.document()->characterCount() - 1);
    p.h.action(actions::INumber)->trigger();
    QTextCursor detail = editor.textCursor();
    detail.setPosition(listStart);
    // Two blocks on from the first item is "细节一"; the anchor stays there while the cursor moves
    // one more block, so both detail lines are selected for indenting.
    detail.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2);
    detail.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    editor.setTextCursor(detail);
    p.h.action(actions::IINDENT)->trigger();
}

} // namespace

// Every slot builds its own Printing fixture and temporary folder, so no state passes from one
// test to the next.
class PrintingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewShowsThreePagesAndPages();
    void zoomBoxTakesPercentsFromTenToFiveHundred();
    void printingToPdfKeepsTheMargins();
    void printingWithoutBackgroundLeavesItOut();
    void printSetupInThePreviewPrintsWithItsMargins();
    void emptyNoteShowsNoPreviewAndPrintsNothing();
    void unwritablePdfIsReported();
    void textSetupChangesTheNoteAndTheDefaults();
    void boldAndLinesShowOnPaper();
    void theDarkLookPrintsDarkTextOnPaper();
    void tablesAndNestedListsShowOnPaperAndInThePreview();
};

void PrintingTest::previewShowsThreePagesAndPages() {
    Printing p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"), QStringLiteral("Three pages"));
    writeThreePages(*window);
    // A QCOMPARE inside the lambda returns only from the lambda. The flag shows that the callback
    // ran at all.
    bool shown = false;
    p.inPreview = [&](PrintPreviewDialog& preview) -> void {
        shown = true;
        // While the preview is open, the page-setup action carries 1 as its data; once the preview
        // is closed, the data is back to 0.
        QCOMPARE(p.h.action(actions::IPAGESETUP)->data().toInt(), 1);
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("1 / 3"));
        QCOMPARE(preview.preview()->pageCount(), 3);
        QVERIFY(preview.findChild<QPushButton*>(QStringLiteral("ButtonNext"))->isEnabled());
        preview.goToNextPage();
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("2 / 3"));
        preview.goToLastPage();
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("3 / 3"));
        // Still enabled on the last page: paging does not update the buttons.
        QVERIFY(preview.findChild<QPushButton*>(QStringLiteral("ButtonNext"))->isEnabled());
        preview.goToPreviousPage();
        preview.goToPreviousPage();
        // Three steps back from page 3 stop at page 1 and do not wrap or go below it.
        preview.goToPreviousPage();
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("1 / 3"));

        preview.resize(1400, 900);
        preview.show();
        preview.zoomBox()->setEditText(QStringLiteral("50%"));
        preview.applyZoomBox();
        preview.preview()->setViewMode(QPrintPreviewWidget::AllPagesView);
        // Layouts and repaints wait in the event queue; the picture shows them done.
        QCoreApplication::sendPostedEvents();
        // The screenshot is saved to ZK_SCREENSHOT_DIR when that variable is set and to the system
        // temporary folder otherwise.
        const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
        const QString path = QDir(folder).filePath(QStringLiteral("print-preview.png"));
        QVERIFY(preview.grab().save(path));
        qInfo("screenshot: %s", qPrintable(path));
    };
    p.h.action(actions::IPRINTPREVIEW)->setText(QStringLiteral("预览"));
    p.commands->showPrintPreview();
    QVERIFY(shown);
    QCOMPARE(p.h.action(actions::IPAGESETUP)->data().toInt(), 0);
}

void PrintingTest::zoomBoxTakesPercentsFromTenToFiveHundred() {
    Printing p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    type(*window, QStringLiteral("One page only."));
    p.inPreview = [](PrintPreviewDialog& preview) -> void {
        QVERIFY(!preview.findChild<QPushButton*>(QStringLiteral("ButtonNext"))->isEnabled());
        QVERIFY(!preview.findChild<QPushButton*>(QStringLiteral("ButtonLast"))->isEnabled());
        QComboBox* box = preview.zoomBox();
        const struct {
            const char* typed;
            double zoom;
        } cases[] = {{"33", 0.33}, {"33%", 0.33}, {" 150% ", 1.5}, {"5%", 1.5},
                     {"600", 1.5}, {"abc", 1.5},  {"10", 0.1},     {"500", 5.0}};
        for (const auto& c : cases) {
            box->setEditText(QLatin1String(c.typed));
            preview.applyZoomBox();
            QCOMPARE(preview.preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
            QVERIFY2(qFuzzyCompare(preview.preview()->zoomFactor(), c.zoom), c.typed);
        }
        // The last two entries of the box are expected to be the fit modes: the second to last
        // fits to width, and the last fits the whole page.
        box->setCurrentIndex(box->count() - 2);
        preview.applyZoomBox();
        QCOMPARE(preview.preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        box->setCurrentIndex(box->count() - 1);
        preview.applyZoomBox();
        QCOMPARE(preview.preview()->zoomMode(), QPrintPreviewWidget::FitInView);
    };
    p.commands->showPrintPreview();
}

void PrintingTest::printingToPdfKeepsTheMargins() {
    Printing p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    writeThreePages(*window);
    p.commands->printNote();

    // The regular expression requires exactly 3 pages, followed by the end of the line, so a count
    // such as 30 fails.
    const QString info = pdfInfo(p.pdf);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 3);
    for (const QImage& page : pages) {
        verifyMargins(page, p.defaults.margins);
        // verifyMargins returns only from itself when it fails, so the loop stops here after the
        // first bad page instead of reporting every page.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // A successful print asks no questions and shows no messages.
    QVERIFY(p.h.dialogs.questions().isEmpty());
}

void PrintingTest::printingWithoutBackgroundLeavesItOut() {
    Printing p;
    p.defaults.background = false;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    writeThreePages(*window);
    p.commands->printNote();
    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 3);
    QVERIFY(backgroundArea(pages[0]).isEmpty());
    // The text is still there, inside the margins.
    const QImage& page = pages[0];
    int inked = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                ++inked;
                // Every dark pixel must lie right of the 10 mm left margin and below the 20 mm top
                // margin, with 1 point of slack: x at least about 27.3, y at least about 55.7.
                QVERIFY(x >= points(10) - 1 && y >= points(20) - 1);
            }
        }
    }
    // More than 50 dark pixels shows that text was drawn even though the background was left out.
    QVERIFY(inked > 50);
}

void PrintingTest::printSetupInThePreviewPrintsWithItsMargins() {
    Printing p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    writeThreePages(*window);
    p.inSetup = [](PageMarginsDialog& dialog) -> void {
        QCOMPARE(dialog.mode(), PageMarginsDialog::Mode::Print);
        QVERIFY(dialog.lineSpacingBox()->isHidden());
        // Index 0 is the left margin (10) and index 3 the bottom margin (40), matching the
        // fixture's QMarginsF(10, 20, 30, 40).
        QCOMPARE(dialog.marginBox(0)->currentText(), QStringLiteral("10"));
        QCOMPARE(dialog.marginBox(3)->currentText(), QStringLiteral("40"));
        for (int side = 0; side < 4; ++side) {
            // Index 25 in each margin box is expected to give 25 mm, which the check on the last
            // page relies on.
            dialog.marginBox(side)->setCurrentIndex(25);
        }
        // With the default box unchecked, the new margins apply to this print only, so stored must
        // stay empty afterwards.
        dialog.defaultBox()->setChecked(false);
    };
    p.inPreview = [&](PrintPreviewDialog& preview) -> void {
        preview.goToLastPage();
        p.h.action(actions::IPAGESETUP)->trigger();
        // Changing the page setup rebuilds the preview, which starts again at the first page even
        // though the last page was shown before.
        QCOMPARE(preview.pageLabel()->text(), QStringLiteral("1 / 3"));
        p.h.action(actions::IPRINT)->trigger();
    };
    // The actions are enabled and connected by hand, so that triggering them inside the preview
    // reaches setUpPage and printNote.
    p.h.action(actions::IPAGESETUP)->setEnabled(true);
    p.h.action(actions::IPRINT)->setEnabled(true);
    QObject::connect(p.h.action(actions::IPAGESETUP), &QAction::triggered, p.commands.get(),
                     &PrintingCommands::setUpPage);
    QObject::connect(p.h.action(actions::IPRINT), &QAction::triggered, p.commands.get(),
                     &PrintingCommands::printNote);
    p.commands->showPrintPreview();

    QVERIFY(!p.stored.has_value());
    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 3);
    // The printed pages use the margins chosen in the preview's setup, not the defaults: 25 mm is
    // about 70.87 points on every side.
    verifyMargins(pages[2], QMarginsF(25, 25, 25, 25));
}

void PrintingTest::emptyNoteShowsNoPreviewAndPrintsNothing() {
    Printing p;
    p.h.open(QStringLiteral("100000201201010001"));
    bool shown = false;
    p.inPreview = [&](PrintPreviewDialog&) -> void {
        shown = true;
    };
    p.commands->showPrintPreview();
    p.commands->printNote();
    QVERIFY(!shown);
    // The PDF path lies in a fresh temporary folder, so the file exists only if something was
    // printed.
    QVERIFY(!QFile::exists(p.pdf));
    QVERIFY(p.h.dialogs.questions().isEmpty());
}

void PrintingTest::unwritablePdfIsReported() {
    Printing p;
    NoteEditorWindow* window =
        p.h.open(QStringLiteral("100000201201010001"), QStringLiteral("Shopping list"));
    type(*window, QStringLiteral("Milk"));
    // The subfolders do not exist, so the PDF cannot be written there. The printer callback reads
    // this new path when printNote runs.
    p.pdf = p.dir.filePath(QStringLiteral("missing/folder/note.pdf"));
    p.commands->printNote();
    QCOMPARE(p.h.dialogs.questions().size(), 1);
    const QString message = p.h.dialogs.questions().first().text;
    // The single message must name both the note's title and the path that failed.
    QVERIFY2(message.contains(QStringLiteral("Shopping list")) && message.contains(p.pdf),
             qPrintable(message));
}

void PrintingTest::textSetupChangesTheNoteAndTheDefaults() {
    Printing p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    type(*window, QStringLiteral("First paragraph\nSecond paragraph"));
    p.inSetup = [](PageMarginsDialog& dialog) -> void {
        QCOMPARE(dialog.mode(), PageMarginsDialog::Mode::Text);
        QCOMPARE(dialog.lineSpacingBox()->currentText(), QStringLiteral("130"));
        QCOMPARE(dialog.marginBox(0)->currentText(), QStringLiteral("24"));
        // The spacing is chosen by its text rather than by index, so the test does not depend on
        // the order of the list.
        dialog.lineSpacingBox()->setCurrentIndex(dialog.lineSpacingBox()->findText(QStringLiteral("200")));
        dialog.marginBox(0)->setCurrentIndex(40);
        dialog.fontSizeBox()->setEditText(QStringLiteral("13"));
        // Typed text counts only after normaliseBox; a size of 13 that is not in the list is kept
        // as it is.
        dialog.normaliseBox(dialog.fontSizeBox());
        QCOMPARE(dialog.fontSizeBox()->currentText(), QStringLiteral("13"));
    };
    p.commands->setUpPage();

    NoteTextEdit& editor = *window->editor();
    QVERIFY(editor.document()->isModified());
    // The new left margin goes into the note's root frame and marks the document as modified, so
    // the change is saved with the note.
    QCOMPARE(editor.document()->rootFrame()->frameFormat().leftMargin(), 40.0);
    QCOMPARE(editor.styles().text[StyleSheet::kNormal].pointSize, 13);
    QCOMPARE(p.h.settings.lineSpacing, 200);
    QCOMPARE(p.h.settings.margins.left(), 40);
    QCOMPARE(p.h.settings.defaultFontSize, 13);
    int changed = 0;
    for (const ParagraphStyle& style : editor.styles().paragraph) {
        changed += style.lineSpacing == 200 ? 1 : 0;
    }
    // Only the paragraph style at the caret takes the new spacing; the default reaches later windows.
    QCOMPARE(changed, 1);

    p.inSetup = [](PageMarginsDialog& dialog) -> void {
        dialog.fontSizeBox()->setEditText(QStringLiteral("big"));
        dialog.normaliseBox(dialog.fontSizeBox());
        // Text that is not a number is replaced by "10".
        QCOMPARE(dialog.fontSizeBox()->currentText(), QStringLiteral("10"));
    };
    p.setupConfirmed = false;
    // Cancelled this time: the unchanged line spacing of 200 shows that nothing from this dialog
    // was stored.
    p.commands->setUpPage();
    QCOMPARE(p.h.settings.lineSpacing, 200);
}

void PrintingTest::boldAndLinesShowOnPaper() {
    Printing p;
    p.defaults.background = false;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    QTextCursor cursor = window->editor()->textCursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The Chinese characters are included so that the bold format is tested in a second script.
    cursor.insertText(QStringLiteral("Bold words 粗体"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Plain words"));
    p.h.action(actions::IILINE)->trigger();
    p.commands->printNote();

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {p.pdf});
    QVERIFY(fonts.waitForFinished(30000));
    QVERIFY2(fonts.readAllStandardOutput().contains("Bold"), "no bold face in the printed note");

    // The line runs across the text width, dark and thicker than a hairline.
    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 1);
    const QImage& page = pages.first();
    int darkRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 96 ? 1 : 0;
        // A row counts only if more than half its pixels are dark (gray below 96). Lines of text
        // never reach that; the line across the text width does.
        darkRows += dark > page.width() / 2 ? 1 : 0;
    }
    QVERIFY2(darkRows >= 1, "the horizontal line is not visible on paper");
}

// A dark look draws note text light on its dark page; paper gets the stored black and, for text without a
// colour of its own, black rather than the look's light text colour.
void PrintingTest::theDarkLookPrintsDarkTextOnPaper() {
    Printing p;
    p.defaults.background = false;
    p.h.backgrounds.clear();
    const QPalette before = QGuiApplication::palette();
    // A dark palette together with a style sheet of light text: text without its own colour would
    // print light unless printing replaces it.
    QApplication::setPalette(QPalette(QColor(0x1e, 0x22, 0x27)));
    qApp->setStyleSheet(QStringLiteral("QTextEdit { background: #1b1f23; color: #e6ebf0; }"));
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    QTextCursor cursor = window->editor()->textCursor();
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    cursor.insertText(QStringLiteral("Stored black words 黑色的字"), black);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Words without a colour 无色的字"), QTextCharFormat());
    // Waits, handling events, until the first block's layout carries extra formats, so printing
    // sees the note as the dark look shows it.
    QTRY_VERIFY(!window->editor()->document()->begin().layout()->formats().isEmpty());
    p.commands->printNote();
    // Restored right after printing, so the dark look doesn't reach the page checks or the tests
    // that follow.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(before);

    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 1);
    const QImage& page = pages.first();
    // Both lines are inked: the rows with dark pixels make two runs, one per line.
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < page.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < page.width() && !inked; ++x) {
            inked = qGray(page.pixel(x, y)) < 96;
        }
        // A new run starts where an inked row follows a blank one. Two paragraphs with dark ink
        // give two runs; a light line (gray 96 or above) would not count.
        lines += inked && !inLine ? 1 : 0;
        inLine = inked;
    }
    QCOMPARE(lines, 2);
}

void PrintingTest::tablesAndNestedListsShowOnPaperAndInThePreview() {
    Printing p;
    p.defaults.background = false;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    writeTableAndList(p, *window);
    p.commands->printNote();
    QVERIFY(p.h.dialogs.questions().isEmpty());
    // Each row of the table is one line of the page, its cells side by side; the markers count per level.
    QCOMPARE(pdfLines(p.pdf), QStringList({QStringLiteral("表格："), QStringLiteral("甲一乙一丙一"),
                                           QStringLiteral("甲二乙二丙二"), QStringLiteral("1.步骤一"),
                                           QStringLiteral("2.步骤二"), QStringLiteral("a.细节一"),
                                           QStringLiteral("b.细节二"), QStringLiteral("3.步骤三")}));
    // The cells' borders are drawn: a dark column runs down the table's left edge.
    const QList<QImage> pages = renderedPages(p.pdf);
    QCOMPARE(pages.size(), 1);
    const QImage& page = pages.first();
    int longestDarkRun = 0;
    // Only the left half of the page is searched. A run of 30 or more pixels below gray 200 is
    // much taller than a line of text, so it can only be a border.
    for (int x = 0; x < page.width() / 2; ++x) {
        int run = 0;
        for (int y = 0; y < page.height(); ++y) {
            run = qGray(page.pixel(x, y)) < 200 ? run + 1 : 0;
            longestDarkRun = std::max(longestDarkRun, run);
        }
    }
    QVERIFY2(longestDarkRun >= 30, qPrintable(QString::number(longestDarkRun)));
    // A new table fits the paper: nothing is drawn in the right margin.
    int inMargin = 0;
    // Starts 2 points inside the 30 mm right margin, at about 595 − 85 + 2 = 512 on A4, so that
    // anti-aliasing at the edge of the text area is allowed for.
    for (int x = page.width() - qFloor(points(p.defaults.margins.right())) + 2; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y) {
            inMargin += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        }
    }
    QCOMPARE(inMargin, 0);

    bool shown = false;
    p.inPreview = [&](PrintPreviewDialog& preview) -> void {
        shown = true;
        // The table and list fit on the one page that printing produced.
        QCOMPARE(preview.preview()->pageCount(), 1);
        preview.resize(900, 1000);
        preview.show();
        QCoreApplication::sendPostedEvents();
        const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
        const QString path = QDir(folder).filePath(QStringLiteral("print-preview-table-list.png"));
        QVERIFY(preview.grab().save(path));
        qInfo("screenshot: %s", qPrintable(path));
    };
    p.commands->showPrintPreview();
    QVERIFY(shown);
}

// QTEST_MAIN supplies main(). The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PrintingTest)
#include "PrintingTest.moc"
