/*
 * Checks how editor windows look when drawn, using grabs of their viewports. The first test fills
 * a note and a diary entry with mixed Chinese and English formatting, a picture and a paper
 * background. It tiles the two windows, checks that content and paper are drawn, and saves a
 * screenshot. The second test switches the application to a dark style sheet and checks the
 * contrast of every drawn colour. It also checks that search marks and typing keep that contrast.
 * Throughout, the document, its undo stack, copied HTML and the saved bytes must keep the colours
 * as stored. The helpers merge a character's stored format with the block layout's extra format
 * ranges, which is where the dark look and search marks draw without editing the document.
 */
#include "WindowHarness.h"
#include "editor/ReadableColours.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/SearchMarks.h"
#include "tests/support/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

using namespace zk;
using zk::test::Harness;
using zk::test::select;
using zk::test::type;

namespace {

// The first test needs this font. It fails with a message, rather than drawing wrongly, when the
// font is not installed.
const QString kChineseFont = QStringLiteral("WenQuanYi Micro Hei");

// A gradient with a circle, so a pasted copy is sure to draw many pixels that differ from the
// page.
QImage picture() {
    QImage image(160, 90, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 160, 90);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(250, 200, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QPoint(80, 45), 30, 30);
    return image;
}

// Lined paper for diary entries.
QPixmap paper() {
    // A 64 × 24 tile with a line on its bottom row, so tiling gives ruled lines every 24 pixels.
    // The fill colour is the one the first test expects to find on the diary's page.
    QPixmap tile(64, 24);
    tile.fill(QColor(255, 252, 235));
    QPainter painter(&tile);
    painter.setPen(QColor(200, 215, 240));
    painter.drawLine(0, 23, 63, 23);
    return tile;
}

// Pixels of the editor's page that differ from its background: text and pictures that were drawn.
int drawnPixels(NoteEditorWindow& window) {
    const QImage page = window.editor()->viewport()->grab().toImage();
    // The bottom-right pixel is taken as the page background. Every pixel of another colour counts
    // as drawn.
    const QRgb background = page.pixel(page.width() - 1, page.height() - 1);
    int drawn = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            drawn += page.pixel(x, y) != background ? 1 : 0;
        }
    }
    return drawn;
}

QString lookSheet(const QString& file) {
    // Reads a style sheet from the source tree. A missing file gives an empty string, which the
    // dark test checks for.
    QFile sheet(test::sourceDir() + QStringLiteral("/data/Language/ZelkorSystem/WDList/") + file);
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

QByteArray storedBody(const Harness& h, const QString& id) {
    // Returns the stored body as raw bytes, so two saves can be compared byte for byte. Returns
    // empty when the file cannot be read.
    const Result<NoteFileContent> content = NoteFile(h.file(id), id, h.folder.keys()).read();
    return content ? content->body : QByteArray();
}

// The colours a character is actually drawn with: its foreground, and what lies behind it.
struct Drawn {
    QColor text;
    QColor behind;
};

// The colours a character is drawn with: its stored format under what the layout draws over it.
Drawn drawnAt(const NoteTextEdit& editor, int position) {
    QTextCursor cursor(editor.document());
    // position + 1 because a cursor reports the format of the character before it.
    cursor.setPosition(position + 1);
    QTextCharFormat format = cursor.charFormat();
    const QTextBlock block = cursor.block();
    // Layout format ranges are relative to the block, so the position is made block-relative
    // first. A covering range is merged on top, as it is drawn on top, and merge only overrides
    // the properties the range sets.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position - block.position() >= range.start &&
            position - block.position() < range.start + range.length) {
            format.merge(range.format);
        }
    }
    // A brush that is not solid counts as unset. The colour then falls back to the palette's text
    // colour or the viewport's background.
    const auto solid = [](const QBrush& brush, const QColor& otherwise) -> QColor {
        return brush.style() == Qt::SolidPattern ? brush.color() : otherwise;
    };
    const QColor page = editor.viewport()->palette().color(editor.viewport()->backgroundRole());
    return {solid(format.foreground(), editor.palette().color(QPalette::Text)),
            solid(format.background(), page)};
}

// True once any block carries extra layout formats. The dark look applies them after the style
// sheet changes, so callers poll this with QTRY.
bool layoutDrawsOver(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.layout()->formats().isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

class EditorWindowLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoWindowsShowFormattedChineseAndEnglish();
    void darkLookDrawsThePageDarkAndSavesTheStoredColours();
};

// Builds a formatted note and a formatted diary entry side by side and saves a screenshot of the
// main window.
void EditorWindowLookTest::twoWindowsShowFormattedChineseAndEnglish() {
    // Checks that the font has a glyph for a Chinese character.
    QVERIFY2(QFontMetrics(QFont(kChineseFont)).inFont(QChar(0x4E2D)), "the Chinese font is not installed");
    Harness h;
    h.backgrounds.insert(QStringLiteral("02"), paper());
    h.settings.defaultFont = kChineseFont;
    h.settings.defaultFontSize = 12;
    // With BJWindowsM checked each note gets its own subwindow, so both can be tiled.
    h.setChecked(actions::BJWindowsM, true);

    NoteEditorWindow* note = h.open(QStringLiteral("100000201201010001"), QStringLiteral("学习笔记"));
    type(*note, QStringLiteral("学习笔记 Study notes\n"));
    // Positions 0 to 16 cover "学习笔记 Study notes" (4 + 1 + 11 characters), the heading line without
    // its newline.
    select(*note, 0, 16);
    h.sizeBox->setCurrentText(QStringLiteral("20"));
    // Setting the text alone applies nothing. Emitting activated, as a user's pick does, makes the
    // size apply to the selection.
    Q_EMIT h.sizeBox->activated(2);
    h.action(actions::IBOLD)->trigger();
    h.action(actions::ICENTER)->trigger();
    note->editor()->moveCursor(QTextCursor::End);
    type(*note, QStringLiteral("English text in italics, "));
    // The heading and its newline take 17 positions, and "English text in italics, " is 25
    // characters, so it spans 17 to 42.
    select(*note, 17, 42);
    h.action(actions::IITALIC)->trigger();
    note->editor()->moveCursor(QTextCursor::End);
    type(*note, QStringLiteral("然后是红色的中文。\n"));
    // The nine characters of the red sentence, typed directly after the italic run.
    select(*note, 42, 51);
    h.format->textColorChosen(QColor(200, 0, 0));
    note->editor()->moveCursor(QTextCursor::End);
    QVERIFY(note->editor()->insertPastedImage(picture()));
    h.action(actions::IILINE)->trigger();
    type(*note, QStringLiteral("图片下面的一行 A line under the picture."));

    // The third argument is the background key inserted above, so the diary shows the paper.
    NoteEditorWindow* diary = h.open(QStringLiteral("100000201201010002"),
                                     QStringLiteral("2012-01-01 10:00:00"), QStringLiteral("02"));
    type(*diary,
         QStringLiteral("今天天气很好。The weather is fine today.\n缩进的段落 An indented paragraph."));
    // Positions 0 to 7 are the diary's first seven characters, the sentence before the English
    // text.
    select(*diary, 0, 7);
    h.action(actions::IUNDERLINE)->trigger();
    h.format->backColorChosen(QColor(255, 255, 0));
    // The first line is 7 + 26 characters, so the second paragraph starts at 34. The selection
    // from 37 to 45 lies inside it, and both indents apply to that paragraph.
    select(*diary, 37, 45);
    h.action(actions::IINDENT)->trigger();
    h.action(actions::IINDENT)->trigger();
    diary->editor()->moveCursor(QTextCursor::End);

    h.window.resize(1200, 700);
    h.mdi->tileSubWindows();
    // Painting after tiling happens asynchronously, so QTRY waits. The thresholds only require
    // that a good deal was drawn.
    QTRY_VERIFY(drawnPixels(*note) > 2000);
    QTRY_VERIFY(drawnPixels(*diary) > 1000);
    // The diary's paper shows behind its text and stays there through a save.
    QCOMPARE(diary->editor()->viewport()->grab().toImage().pixelColor(300, 400), QColor(255, 252, 235));
    QVERIFY(h.area->saveNoteBody(*diary, true));
    // After the save, the root frame's background is still a texture, so saving did not drop the
    // paper.
    QCOMPARE(diary->editor()->document()->rootFrame()->frameFormat().background().style(),
             Qt::TexturePattern);

    // Screenshots go to ZK_SCREENSHOT_DIR when it is set, else to the temporary folder.
    const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
    const QString path = QDir(folder).filePath(QStringLiteral("editor-windows.png"));
    QVERIFY(h.window.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// Black text, a red word and a yellow highlight in the dark look: the page is dark, every word reads
// at 4.5:1, and a save writes the colours the note had; the light look draws the stored colours as they are.
void EditorWindowLookTest::darkLookDrawsThePageDarkAndSavesTheStoredColours() {
    Harness h;
    const QString text = QStringLiteral("Black text, a red word and a highlighted one. 黑色的字。");
    // Positions come from indexOf, so the selections follow the text if it is edited.
    const int red = int(text.indexOf(QStringLiteral("red")));
    const int marked = int(text.indexOf(QStringLiteral("highlighted")));
    const int maroon = int(text.indexOf(QStringLiteral("黑色")));
    NoteEditorWindow* note = h.open(QStringLiteral("100000201201010001"), QStringLiteral("Colours"));
    type(*note, text);
    select(*note, 0, int(text.size()));
    // The whole text is made black first. The dark look then has to change how it is drawn, while
    // the stored colour stays black.
    h.format->textColorChosen(Qt::black);
    select(*note, red, red + 3);
    h.format->textColorChosen(QColor(255, 0, 0));
    select(*note, marked, marked + 11);
    h.format->backColorChosen(QColor(255, 255, 0));
    select(*note, maroon, maroon + 2);
    // A very dark red highlight, close to a dark page, so the dark look has to lighten it.
    h.format->backColorChosen(QColor(0x40, 0, 0));
    note->editor()->moveCursor(QTextCursor::End);
    QVERIFY(h.area->saveNoteBody(*note, true));
    // The bytes saved before the dark look. A save after all the dark-look steps must reproduce
    // them exactly.
    const QByteArray saved = storedBody(h, QStringLiteral("100000201201010001"));
    QVERIFY(!saved.isEmpty());
    QTextDocument& document = *note->editor()->document();
    // The dark look and search marks must add no undo steps. This count is compared at the end.
    const int undoSteps = document.availableUndoSteps();

    const QString dark = lookSheet(QStringLiteral("WD2.qss"));
    QVERIFY(!dark.isEmpty());
    // Setting the application style sheet makes the editor add its dark adjustments as layout
    // formats, asynchronously. QTRY waits until some appear.
    qApp->setStyleSheet(dark);
    QTRY_VERIFY(layoutDrawsOver(document));
    const QImage page = note->editor()->viewport()->grab().toImage();
    // A pixel near the bottom-right corner with relative luminance below 0.05 means the page is
    // drawn dark.
    QVERIFY(relativeLuminance(page.pixelColor(page.width() - 2, page.height() - 2)) < 0.05);
    // Checks the start, the red word, both highlights and a character near the end. Each must
    // reach kReadableContrast against what is behind it.
    for (const int position : {0, red, marked, maroon, int(text.size()) - 2}) {
        const Drawn drawn = drawnAt(*note->editor(), position);
        QVERIFY2(
            contrastRatio(drawn.text, drawn.behind) >= kReadableContrast,
            qPrintable(
                QStringLiteral("%1 on %2 at %3").arg(drawn.text.name(), drawn.behind.name()).arg(position)));
    }
    // Red stays recognisably red: its red channel is more than twice its green.
    QVERIFY(drawnAt(*note->editor(), red).text.red() > 2 * drawnAt(*note->editor(), red).text.green());
    // The yellow highlight is drawn with its stored yellow.
    QCOMPARE(drawnAt(*note->editor(), marked).behind, QColor(255, 255, 0));
    // A highlight nearly as dark as the page is drawn lighter, to be seen; its hue stays.
    const QColor pageColour = page.pixelColor(page.width() - 2, page.height() - 2);
    const QColor darkMark = drawnAt(*note->editor(), maroon).behind;
    QVERIFY2(contrastRatio(darkMark, pageColour) >= kVisibleContrast, qPrintable(darkMark.name()));
    QVERIFY(darkMark.red() > 2 * darkMark.green());
    // Search marks draw over the same layout: the hit is black on yellow, the words around it stay shifted.
    const int hit = int(text.indexOf(QStringLiteral("word")));
    // Marks "word" black on yellow. The marks are layout formats as well, so they must sit
    // alongside the dark adjustments.
    SearchMarks::of(document).mark({QStringLiteral("word")}, searchMarkFormat({}, Qt::black));
    QTRY_COMPARE(drawnAt(*note->editor(), hit).behind, QColor(255, 255, 0));
    QCOMPARE(drawnAt(*note->editor(), hit).text, QColor(Qt::black));
    QVERIFY(contrastRatio(drawnAt(*note->editor(), 0).text, drawnAt(*note->editor(), 0).behind) >=
            kReadableContrast);
    // Once the marks are cleared the hit loses its yellow, and the dark adjustments must still
    // give readable contrast there.
    SearchMarks::clearOf(document);
    QTRY_VERIFY(drawnAt(*note->editor(), hit).behind != QColor(255, 255, 0));
    for (const int position : {0, hit}) {
        QVERIFY(contrastRatio(drawnAt(*note->editor(), position).text,
                              drawnAt(*note->editor(), position).behind) >= kReadableContrast);
    }
    // Nothing above edited the document: it is unmodified, with the same number of undo steps.
    QVERIFY(!document.isModified());
    QCOMPARE(document.availableUndoSteps(), undoSteps);
    const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
    QVERIFY(note->editor()->grab().save(QDir(folder).filePath(QStringLiteral("editor-dark-page.png"))));

    // Copying and saving take the stored colours, also after typing in the dark look.
    note->editor()->selectAll();
    note->editor()->copy();
    // The copied HTML carries #ff0000, the stored red, not the colour drawn in the dark look.
    QTRY_VERIFY(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("#ff0000")));
    note->editor()->moveCursor(QTextCursor::End);
    type(*note, QStringLiteral("x"));
    // The typed "x" sits at position text.size(), and it must be drawn readable in the dark look
    // too.
    const Drawn typed = drawnAt(*note->editor(), int(text.size()));
    QVERIFY2(contrastRatio(typed.text, typed.behind) >= kReadableContrast, qPrintable(typed.text.name()));
    // Removing the "x" restores the original text, so the next save must equal the first one byte
    // for byte.
    note->editor()->textCursor().deletePreviousChar();
    QVERIFY(h.area->saveNoteBody(*note, true));
    QCOMPARE(storedBody(h, QStringLiteral("100000201201010001")), saved);

    // The light look, WD3, removes the layout formats, and stored black is then drawn as black.
    qApp->setStyleSheet(lookSheet(QStringLiteral("WD3.qss")));
    QTRY_VERIFY(!layoutDrawsOver(document));
    QCOMPARE(drawnAt(*note->editor(), 0).text, QColor(Qt::black));
    // Restores the application to having no style sheet.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(EditorWindowLookTest)
#include "EditorWindowLookTest.moc"
