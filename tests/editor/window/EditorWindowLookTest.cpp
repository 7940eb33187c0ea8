#include "WindowHarness.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

using namespace zk;
using zk::test::Harness;
using zk::test::select;
using zk::test::type;

namespace {

const QString kChineseFont = QStringLiteral("WenQuanYi Micro Hei");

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
    const QRgb background = page.pixel(page.width() - 1, page.height() - 1);
    int drawn = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            drawn += page.pixel(x, y) != background ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

class EditorWindowLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoWindowsShowFormattedChineseAndEnglish();
};

void EditorWindowLookTest::twoWindowsShowFormattedChineseAndEnglish() {
    QVERIFY2(QFontMetrics(QFont(kChineseFont)).inFont(QChar(0x4E2D)), "the Chinese font is not installed");
    Harness h;
    h.backgrounds.insert(QStringLiteral("02"), paper());
    h.settings.defaultFont = kChineseFont;
    h.settings.defaultFontSize = 12;
    h.setChecked(actions::BJWindowsM, true);

    NoteEditorWindow* note = h.open(QStringLiteral("100000201201010001"), QStringLiteral("学习笔记"));
    type(*note, QStringLiteral("学习笔记 Study notes\n"));
    select(*note, 0, 16);
    h.sizeBox->setCurrentText(QStringLiteral("20"));
    Q_EMIT h.sizeBox->activated(2);
    h.action(actions::IBOLD)->trigger();
    h.action(actions::ICENTER)->trigger();
    note->editor()->moveCursor(QTextCursor::End);
    type(*note, QStringLiteral("English text in italics, "));
    select(*note, 17, 42);
    h.action(actions::IITALIC)->trigger();
    note->editor()->moveCursor(QTextCursor::End);
    type(*note, QStringLiteral("然后是红色的中文。\n"));
    select(*note, 42, 51);
    h.format->textColorChosen(QColor(200, 0, 0));
    note->editor()->moveCursor(QTextCursor::End);
    QVERIFY(note->editor()->insertPastedImage(picture()));
    h.action(actions::IILINE)->trigger();
    type(*note, QStringLiteral("图片下面的一行 A line under the picture."));

    NoteEditorWindow* diary = h.open(QStringLiteral("100000201201010002"),
                                     QStringLiteral("2012-01-01 10:00:00"), QStringLiteral("02"));
    type(*diary,
         QStringLiteral("今天天气很好。The weather is fine today.\n缩进的段落 An indented paragraph."));
    select(*diary, 0, 7);
    h.action(actions::IUNDERLINE)->trigger();
    h.format->backColorChosen(QColor(255, 255, 0));
    select(*diary, 37, 45);
    h.action(actions::IINDENT)->trigger();
    h.action(actions::IINDENT)->trigger();
    diary->editor()->moveCursor(QTextCursor::End);

    h.window.resize(1200, 700);
    h.mdi->tileSubWindows();
    QTRY_VERIFY(drawnPixels(*note) > 2000);
    QTRY_VERIFY(drawnPixels(*diary) > 1000);
    // The diary's paper shows behind its text and stays there through a save.
    QCOMPARE(diary->editor()->viewport()->grab().toImage().pixelColor(300, 400), QColor(255, 252, 235));
    QVERIFY(h.area->saveNoteBody(*diary, true));
    QCOMPARE(diary->editor()->document()->rootFrame()->frameFormat().background().style(),
             Qt::TexturePattern);

    const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
    const QString path = QDir(folder).filePath(QStringLiteral("editor-windows.png"));
    QVERIFY(h.window.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

QTEST_MAIN(EditorWindowLookTest)
#include "EditorWindowLookTest.moc"
