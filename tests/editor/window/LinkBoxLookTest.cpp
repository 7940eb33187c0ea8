/*
 * Checks that the find box and the two link boxes really appear on screen over an open note
 * editor. The test fills a maximised editor with three paragraphs, including one checkpoint and
 * two jump runs. It then opens each box in turn: find, hyperlink, then anchor list. For each box
 * it grabs the whole screen, saves it as a PNG and counts the distinct colours inside the box's
 * frame. Each box is closed or deleted before the next one opens.
 */
#include "WindowHarness.h"
#include "common/LanguageText.h"
#include "common/SettingsHistory.h"
#include "editor/BodyDocument.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkDialog.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace zk;
using zk::test::checkpoint;
using zk::test::Harness;

namespace {

const QString kNote = QStringLiteral("100000201201010001");

// Builds one body run; by default the style is normal and the tag is empty.
BodyItem run(const QString& text, int style = StyleSheet::kNormal, const QString& tag = {}) {
    BodyItem item;
    item.style = style;
    item.text = text;
    item.tag = tag;
    return item;
}

// Kinds of colour in the part of the screen a box covers: a box drawn with its texts has many.
int colourCount(const QImage& screen, const QRect& box) {
    // Identical pixels collapse in the set, so a blank rectangle counts as only a few colours.
    QSet<QRgb> colours;
    const QImage part = screen.copy(box);
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x)
            colours.insert(part.pixel(x, y));
    }
    return int(colours.size());
}

QImage saveScreen(const QString& name) {
    // Grabs the whole primary screen rather than one widget, so the count sees exactly what is
    // drawn there.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // Falls back to the system temp folder when ZK_SCREENSHOT_DIR is unset.
    const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
    const QString path = QDir(folder).filePath(name);
    // The path is logged only when saving succeeds, but the grabbed image is returned either way.
    if (screen.save(path))
        qInfo("screenshot: %s", qPrintable(path));
    return screen;
}

} // namespace

class LinkBoxLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findAndLinkBoxesAreDrawnOverTheEditor();
};

void LinkBoxLookTest::findAndLinkBoxesAreDrawnOverTheEditor() {
    QTemporaryDir dir;
    TypedHistories histories{SettingsFile(dir.filePath(QStringLiteral("SetWindows.SEK")))};
    const LanguageText language(QStringLiteral(ZK_TEST_SOURCE_DIR "/data/Language/ZelkorNoteBook_GB.SEK"));
    Harness h;
    h.window.move(0, 0);
    h.window.resize(1100, 760);
    test::writeBytes(h.file(kNote), {});
    NoteEditorWindow* window = h.open(kNote, QStringLiteral("读书笔记"));
    QVERIFY(window);
    // Maximising the editor's parent makes the editor sit under the area where the boxes are
    // drawn.
    window->parentWidget()->showMaximized();

    Body body;
    const QList<QList<BodyItem>> paragraphs{
        {checkpoint(QStringLiteral("开头"), QStringLiteral("2612131")),
         run(QStringLiteral("读书笔记 Reading notes: 苹果 apple, 香蕉 banana, 苹果派 apple pie."))},
        {run(QStringLiteral("参见 ")),
         run(QStringLiteral("项目主页"), StyleSheet::kJump, QStringLiteral("https://example.org/")),
         run(QStringLiteral(" 和 ")),
         run(QStringLiteral("回到开头"), StyleSheet::kJump, QStringLiteral("@01$2612131"))},
        {run(QStringLiteral("The apple does not fall far from the tree. 苹果落地，不离树根。"))}};
    for (const QList<BodyItem>& items : paragraphs) {
        BodyParagraph paragraph;
        paragraph.items = items;
        body.paragraphs.append(paragraph);
    }
    // The body text goes into the editor's document, and setBody then gets the body's styles.
    BodyDocument::fill(*window->editor()->document(), body, {});
    window->editor()->setBody(body.styles, {});
    // Starting at the top makes Find Next stop on the first 苹果, which is in the first paragraph.
    window->editor()->moveCursor(QTextCursor::Start);

    FindReplaceDialog* find = openFindDialog(
        *window, {&histories, &h.dialogs, &language, QStringLiteral("查找"), {}, {}}, QStringLiteral("苹果"));
    find->replaceBox()->setEditText(QStringLiteral("Apple"));
    QVERIFY(QTest::qWaitForWindowExposed(find));
    find->findChild<QPushButton*>(QStringLiteral("ButtonFindN"))->click();
    QCOMPARE(window->editor()->textCursor().selectedText(), QStringLiteral("苹果"));
    // The box is on the screen once the screen shows more than a plain area there.
    QTRY_VERIFY(colourCount(saveScreen(QStringLiteral("find-box.png")), find->frameGeometry()) > 20);
    find->close();

    QTextCursor selection(window->editor()->document());
    // Block 2 is the third paragraph. An offset of 4 skips "The " and a length of 5 selects
    // "apple".
    selection.setPosition(window->editor()->document()->findBlockByNumber(2).position() + 4);
    selection.setPosition(selection.position() + 5, QTextCursor::KeepAnchor);
    window->editor()->setTextCursor(selection);
    auto* link =
        new LinkDialog(*window, LinkMode::Hyperlink, {&language, QStringLiteral("超链接"), {}, {}, {}});
    // Kind 1 is set on the box and also passed to chooseKind.
    link->kindBox()->setCurrentIndex(1);
    link->chooseKind(1);
    link->targetBox()->setCurrentIndex(0);
    link->show();
    QVERIFY(QTest::qWaitForWindowExposed(link));
    QTRY_VERIFY(colourCount(saveScreen(QStringLiteral("link-box.png")), link->frameGeometry()) > 20);
    // The hyperlink box is deleted before the list box opens, so the list screenshot does not show
    // it.
    delete link;

    auto* list = new LinkDialog(*window, LinkMode::List, {&language, {}, {}, {}, {}});
    // Selecting row 0 gives the list a highlighted entry in the screenshot.
    list->anchorList()->setCurrentRow(0);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QTRY_VERIFY(colourCount(saveScreen(QStringLiteral("anchor-list.png")), list->frameGeometry()) > 20);
    delete list;
}

// Creates the application object and runs the single test slot.
QTEST_MAIN(LinkBoxLookTest)
#include "LinkBoxLookTest.moc"
