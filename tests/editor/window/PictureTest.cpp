/*
 * Checks how picture files go into a note, how the picture viewer shows and steps through them,
 * and the helpers behind them: emoticon files, background names, the wallpaper and the outside
 * image editor. Helpers build image bytes in memory, including files whose headers claim sizes
 * they do not hold, a JPEG with an orientation block, and a short animated GIF. The `Pictures`
 * fixture wires `PictureCommands` to a fixed clock, scripted file dialogs, a fake platform and a
 * temporary folder. Its viewer hook runs a test's checks while the viewer is open, before
 * `openViewerAt` returns. Pure geometry functions of `PictureView` are checked on their own with
 * worked sizes.
 */
#include "WindowHarness.h"
#include "editor/PictureKeys.h"
#include "editor/window/EmoticonPicker.h"
#include "editor/window/Emoticons.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PictureCommands.h"
#include "editor/window/PictureFiles.h"
#include "editor/window/PictureViewer.h"
#include "editor/window/SavePicture.h"
#include "platform/FakePlatform.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QListWidget>
#include <QMovie>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>

using namespace zk;
using zk::test::Harness;
using zk::test::type;

namespace {

// A solid colour with a white ring inset 8 pixels, so the picture has edges and is not one flat
// colour.
QImage painted(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(image.rect().adjusted(8, 8, -8, -8));
    return image;
}

// The 24 emoticons on one sheet, as a picture worth looking at in the viewer.
QImage emoticonSheet() {
    // Cell i goes to column i / 4 and row i % 4. With 24 emoticons that makes 6 columns of 4 rows,
    // so the sheet is 6 × 52 + 4 = 316 by 4 × 52 + 4 = 212 pixels, the size the viewer test
    // expects.
    QImage sheet(6 * 52 + 4, 4 * 52 + 4, QImage::Format_RGB32);
    sheet.fill(QColor(250, 248, 240));
    QPainter painter(&sheet);
    for (int i = 0; i < kEmoticonCount; ++i) {
        painter.drawImage(4 + (i / 4) * 52, 4 + (i % 4) * 52, drawEmoticon(i));
    }
    return sheet;
}

// Returns the path even if saving fails; a failed save shows up later as a missing or unreadable
// file.
QString writeImage(const QString& path, const QImage& image) {
    image.save(path);
    return path;
}

// A bitmap file whose header claims `width` × `height` pixels, followed by a few bytes of pixels.
QByteArray bitmapHeader(int width, int height) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Each BMP row is padded to a multiple of 4 bytes. For 30000 pixels, 90000 bytes are already a
    // multiple of 4, and 90000 × 30000 still fits in 32 bits.
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
    out.writeRawData("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header, which is where the pixels begin.
    out << quint32(54 + rowBytes * quint32(height)) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(rowBytes * quint32(height)) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    // Only 64 bytes of pixels follow, far fewer than the header announces.
    bytes.append(64, '\0');
    return bytes;
}

// Bitwise CRC-32 as PNG chunks use it. `0u - (crc & 1u)` is all ones when the low bit is set, so
// the polynomial is applied only then.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A valid small PNG file whose header says it is `width` × `height` pixels.
QByteArray pngClaiming(int width, int height) {
    // Writes a real 1 × 1 PNG first, then rewrites its IHDR chunk so the file stays valid apart
    // from the size it claims.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    QByteArray size;
    QDataStream out(&size, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, which is the byte order of PNG's width and height
    // fields.
    out << quint32(width) << quint32(height);
    // Offset 16 is the start of the IHDR data, after the 8-byte signature, the chunk length and
    // the chunk type; width and height take 8 bytes.
    png.replace(16, 8, size);
    QByteArray crc;
    QDataStream crcOut(&crc, QIODevice::WriteOnly);
    // The chunk's CRC covers its type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right after them at offset 29.
    crcOut << crc32(png.mid(12, 17));
    png.replace(29, 4, crc);
    return png;
}

QByteArray animatedGif() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes no GIF, so the two frames are spelled out: 2 × 2 pixels, a two-colour table, looping.
    const unsigned char gif[] = {
        'G', 'I',  'F',  '8',  '9',  'a',  2,   0,    2,    0,    0x80, 0,    0,   255, 0,   0,    0, 0,
        255, 0x21, 0xFF, 11,   'N',  'E',  'T', 'S',  'C',  'A',  'P',  'E',  '2', '.', '0', 3,    1, 0,
        0,   0,    0x21, 0xF9, 4,    0,    10,  0,    0,    0,    0x2C, 0,    0,   0,   0,   2,    0, 2,
        0,   0,    2,    2,    0x44, 0x01, 0,   0x21, 0xF9, 4,    0,    10,   0,   0,   0,   0x2C, 0, 0,
        0,   0,    2,    0,    2,    0,    0,   2,    3,    0x8C, 0x2D, 0x05, 0,   0x3B};
    // The bytes are written exactly as listed.
    buffer.write(reinterpret_cast<const char*>(gif), sizeof(gif));
    return bytes;
}

// Each image in a document is a fragment with an image format; adding up their lengths counts the
// pictures.
int pictureCount(const QTextDocument& document) {
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
        }
    }
    return count;
}

// An EXIF block saying the camera held the picture turned, as cameras write it right after the JPEG's start.
QByteArray exifOrientation(quint16 orientation) {
    // A big-endian TIFF header whose first entry list starts at offset 8, immediately after it.
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff.append("\x00\x01", 2);         // one entry
    tiff.append("\x01\x12\x00\x03", 4); // Orientation, SHORT
    tiff.append("\x00\x00\x00\x01", 4); // one value
    // A SHORT value sits left-aligned in the 4-byte value field, so the two bytes after it are
    // padding.
    tiff.append(char(orientation >> 8)).append(char(orientation & 0xFF)).append(2, '\0');
    tiff.append(4, '\0'); // no further entries
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The JPEG segment length counts its own two bytes as well as the body.
    const quint16 length = quint16(body.size() + 2);
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// Test fixture: the harness, a scratch folder, fakes for the platform and file dialogs, a fixed
// clock, and the `PictureCommands` built from them. `commands` is declared last, so it is
// destroyed first, before the members its callbacks capture.
struct Pictures {
    Harness h;
    QTemporaryDir dir;
    FakePlatform platform;
    test::ScriptedFileDialogs files;
    QDateTime now = QDateTime(QDate(2012, 3, 5), QTime(14, 5, 9));
    std::function<void(PictureViewer&)> inViewer;
    QStringList applied;
    QString editor;
    std::unique_ptr<PictureCommands> commands;

    Pictures() {
        PictureSetup setup;
        setup.area = h.area.get();
        setup.dialogs = &h.dialogs;
        setup.platform = &platform;
        setup.emoticonDir = dir.filePath(QStringLiteral("PhizList/"));
        setup.backgroundDir = dir.filePath(QStringLiteral("WallList/100User/"));
        setup.wallpaperFile = dir.filePath(QStringLiteral("ZelkorNoteBook_WallPaper.bmp"));
        // Every time the commands read comes from `now`, so generated names are predictable.
        setup.now = [this]() -> QDateTime {
            return now;
        };
        // Records each picture offered as a background instead of applying it.
        setup.applyBackground = [this](const QString& picture) -> void {
            applied.append(picture);
        };
        setup.choosePictures = [this](const QString& title, const QString&) -> QStringList {
            return files.openFiles(title, {});
        };
        setup.chooseEmoticons = setup.choosePictures;
        setup.chooseSaveFile = [this](const QString& extension) -> QString {
            return files.saveFile({}, {}, {extension}).path;
        };
        // Runs synchronously: it shows the viewer at a fixed size, draws the current picture, then
        // calls the test's hook while the viewer is still open.
        setup.showViewer = [this](PictureViewer& viewer) -> void {
            viewer.resize(800, 600);
            viewer.show();
            viewer.showCurrentPicture();
            if (inViewer) {
                inViewer(viewer);
            }
        };
        // Points at the script that `imageEditor` writes; until that runs, the file does not
        // exist.
        setup.imageEditor = dir.filePath(QStringLiteral("editor.sh"));
        commands = std::make_unique<PictureCommands>(std::move(setup));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The image editor stand-in: a shell script that runs `body` with the picture as $1.
    void imageEditor(const QString& body) {
        // The script gets the picture's path as $1. It is made executable for its owner only.
        test::writeBytes(dir.filePath(QStringLiteral("editor.sh")), "#!/bin/sh\n" + body.toUtf8() + "\n");
        QFile::setPermissions(dir.filePath(QStringLiteral("editor.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

class PictureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badPictureFilesGiveClearMessages();
    void viewerTurnsPicturesAsTheCameraSays();
    void metafilesGoInDrawnByTheOfficeSuite();
    void shiftPutsEachPictureOnItsOwnLine();
    void pictureFileToBitmapLoadsListedKindsOnly();
    void emoticonsAreDrawnOnceAndKeepUserFiles();
    void viewerGeometry();
    void viewerStepsThroughThePicturesAndWraps();
    void doubleClickOnTextOpensNoViewer();
    void backgroundNamesCountWithinOneSecond();
    void editingRoundTripReplacesThePicture();
    void wallpaperGoesThroughThePlatform();
    void imageEditorIsTheSettingOrAKnownProgram();
};

void PictureTest::badPictureFilesGiveClearMessages() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    const struct {
        QString file;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QStringLiteral("notes.png"), QByteArray("just some text"), "不是本程序能读取的图片"},
        {QStringLiteral("huge.png"), pngClaiming(30000, 30000), "30000 × 30000 像素"},
        {QStringLiteral("huge.bmp"), bitmapHeader(30000, 30000), "无法作为图片读取"},
        {QStringLiteral("drawing.wmf"), QByteArray("\xD7\xCD\xC6\x9A", 4), "图元文件"},
    };
    QStringList files;
    for (const auto& c : cases) {
        files.append(test::fileWith(p.dir.filePath(c.file), c.bytes));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    painted(200, 200, Qt::blue).save(&buffer, "PNG");
    // The first third of a real PNG: the file starts correctly but is cut off.
    files.append(test::fileWith(p.path("cut.png"), png.left(png.size() / 3)));
    files.append(p.path("missing.jpg"));
    // A .txt file is not a picture kind the command lists, so it is skipped without a report line.
    files.append(test::fileWith(p.path("readme.txt"), "not listed, skipped"));
    p.commands->insertFiles(files, false);

    QCOMPARE(pictureCount(*window->editor()->document()), 0);
    // All the failures come back in one message with one line per failed file: six lines, with
    // none for the skipped text file.
    QCOMPARE(p.h.dialogs.questions().size(), 1);
    const QStringList lines = p.h.dialogs.questions().first().text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(lines[i].contains(cases[i].file) && lines[i].contains(QString::fromUtf8(cases[i].message)),
                 qPrintable(lines[i]));
    }
    QVERIFY2(lines[4].contains(QStringLiteral("“cut.png”")), qPrintable(lines[4]));
    QVERIFY2(lines[5].contains(QStringLiteral("“missing.jpg”无法打开")), qPrintable(lines[5]));
}

void PictureTest::viewerTurnsPicturesAsTheCameraSays() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    painted(60, 20, Qt::red).save(&buffer, "JPEG");
    // The orientation block goes right after the JPEG's first two bytes, its start marker.
    const QByteArray turned = jpeg.left(2) + exifOrientation(6) + jpeg.mid(2);
    p.commands->insertFiles({test::fileWith(p.path("camera.jpg"), turned)}, false);
    QCOMPARE(pictureCount(*window->editor()->document()), 1);
    // The note keeps the camera's bytes; only the showing turns them.
    QCOMPARE(window->editor()->pictures().first(), turned);
    bool shown = false;
    p.inViewer = [&](PictureViewer& viewer) -> void {
        shown = true;
        // Orientation 6 makes the viewer show the 60 × 20 picture as 20 × 60.
        QCOMPARE(viewer.naturalSize(), QSize(20, 60));
    };
    QVERIFY(p.commands->openViewerAt(*window, 0));
    QVERIFY(shown);
}

void PictureTest::metafilesGoInDrawnByTheOfficeSuite() {
    // The metafile conversion needs an outside office program. Without it the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        QSKIP("LibreOffice Draw (package libreoffice-draw-nogui) is not installed; make test installs it");
    }
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    p.commands->insertFiles({test::fileWith(p.path("drawing.wmf"), test::redRectangleWmf())}, false);
    QVERIFY(p.h.dialogs.questions().isEmpty());
    QCOMPARE(pictureCount(*window->editor()->document()), 1);
    const QImage picture = QImage::fromData(window->editor()->pictures().first());
    // The centre pixel must be the rectangle's red, and the picture about twice as wide as it is
    // high.
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 0));
    QVERIFY(qAbs(double(picture.width()) / picture.height() - 2.0) < 0.1);
}

void PictureTest::shiftPutsEachPictureOnItsOwnLine() {
    Pictures p;
    const QStringList files = {writeImage(p.path("a.png"), painted(40, 30, Qt::red)),
                               writeImage(p.path("b.jpg"), painted(40, 30, Qt::green)),
                               writeImage(p.path("c.bmp"), painted(40, 30, Qt::blue))};
    NoteEditorWindow* apart = p.h.open(QStringLiteral("100000201201010001"));
    // With the line option set, each picture gets its own paragraph, so three pictures make four
    // blocks including the starting one.
    p.commands->insertFiles(files, true);
    QCOMPARE(pictureCount(*apart->editor()->document()), 3);
    QCOMPARE(apart->editor()->document()->blockCount(), 4);
    QCOMPARE(apart->editor()->pictures().size(), 3);

    NoteEditorWindow* together = p.h.open(QStringLiteral("100000201201010002"));
    // Without it, all three pictures stay in the one block.
    p.commands->insertFiles(files, false);
    QCOMPARE(pictureCount(*together->editor()->document()), 3);
    QCOMPARE(together->editor()->document()->blockCount(), 1);

    together->editor()->setReadOnly(true);
    // A read-only editor takes no pictures, so the count stays at three.
    p.commands->insertFiles(files, false);
    QCOMPARE(pictureCount(*together->editor()->document()), 3);
}

void PictureTest::pictureFileToBitmapLoadsListedKindsOnly() {
    Pictures p;
    QCOMPARE(pictureFileToBitmap(writeImage(p.path("tree.png"), painted(64, 48, Qt::darkGreen))).size(),
             QSize(64, 48));
    // PPM is a format Qt can read, but it is not on the list, so the result is null.
    QVERIFY(pictureFileToBitmap(writeImage(p.path("tree.ppm"), painted(64, 48, Qt::darkGreen))).isNull());
    // A size that large is refused before anything is decoded.
    QVERIFY(pictureFileToBitmap(test::fileWith(p.path("huge.png"), pngClaiming(30000, 30000))).isNull());
    QVERIFY(pictureFileToBitmap(p.path("missing.png")).isNull());
}

void PictureTest::emoticonsAreDrawnOnceAndKeepUserFiles() {
    Pictures p;
    const QString folder = p.path("PhizList");
    QDir().mkpath(folder);
    // A file the user put in the folder before the emoticons were drawn must survive unchanged.
    const QString own = writeImage(folder + QStringLiteral("/01.png"), painted(10, 10, Qt::black));
    QVERIFY(ensureEmoticons(folder).ok());
    QDir dir(folder);
    // The folder ends with exactly one file per emoticon: the user's 01.png is kept, and the
    // missing ones are drawn.
    QCOMPARE(dir.entryList({QStringLiteral("*.png")}).size(), kEmoticonCount);
    QCOMPARE(QImage(own).size(), QSize(10, 10));
    QSet<QByteArray> distinct;
    for (int i = 0; i < kEmoticonCount; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawEmoticon(i).save(&buffer, "PNG");
        distinct.insert(bytes);
    }
    // Every emoticon encodes to different bytes, so no two are drawn alike.
    QCOMPARE(distinct.size(), kEmoticonCount);

    // The picker shows the pictures themselves, and gives the files of those selected in their order.
    EmoticonPicker picker(QStringLiteral("emoticons"), folder, {}, {});
    QCOMPARE(picker.list()->count(), kEmoticonCount);
    QVERIFY(!picker.list()->item(4)->icon().isNull());
    // List items show only the picture, with no text.
    QVERIFY(picker.list()->item(4)->text().isEmpty());
    picker.list()->clearSelection();
    // Rows are selected 5 first, then 4. The chosen files still come back in list order, row 4
    // then row 5, whose files are numbered from one: 05 and 06.
    picker.list()->item(5)->setSelected(true);
    picker.list()->item(4)->setSelected(true);
    QCOMPARE(picker.chosenFiles(), QStringList({QDir(folder).filePath(QStringLiteral("05.png")),
                                                QDir(folder).filePath(QStringLiteral("06.png"))}));

    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    // The scripted open dialog returns these two files when the picker asks.
    p.files.chooseToOpen({folder + QStringLiteral("/05.png"), folder + QStringLiteral("/06.png")});
    p.commands->insertEmoticon();
    QCOMPARE(pictureCount(*window->editor()->document()), 2);
}

void PictureTest::viewerGeometry() {
    const QSize area(800, 600);
    // At natural size the picture is centred: (800 − 200) / 2 = 300 and (600 − 100) / 2 = 250.
    QCOMPARE(PictureView::natural(QSize(200, 100), area), QRect(300, 250, 200, 100));
    // A picture wider than the area is placed at x 0, not at a negative offset.
    QCOMPARE(PictureView::natural(QSize(1000, 100), area), QRect(0, 250, 1000, 100));
    // Landscape: the width fills the area; too high then, the height does.
    QCOMPARE(PictureView::fit(QSize(400, 100), area), QRect(2, 201, 796, 199));
    // 796 wide would need 776 high, more than 596, so the height is used instead: 596 × 400 / 390
    // ≈ 611 wide at x 95.
    QCOMPARE(PictureView::fit(QSize(400, 390), area), QRect(95, 2, 611, 596));
    QCOMPARE(PictureView::fit(QSize(100, 400), area).size(), QSize(149, 596));
    // Fit also enlarges small pictures, up to the whole area inside the margin.
    QCOMPARE(PictureView::fit(QSize(50, 50), area).size(), QSize(796, 596));
    QCOMPARE(PictureView::fitHeight(QSize(100, 200), area), QRect(244, 2, 287, 574));
    QCOMPARE(PictureView::fitWidth(QSize(200, 100), area), QRect(2, 94, 774, 387));
    // One zoom in grows the picture by a tenth, 100 × 50 to 110 × 55, and centres it: (800 − 110)
    // / 2 = 345.
    QCOMPARE(PictureView::zoomIn(QRect(0, 0, 100, 50), area), QRect(345, 273, 110, 55));
    QRect shown(0, 0, 40, 34);
    // Zooming out is repeated until both sides are below 33. One more step must then change
    // nothing, so zooming out stops at a smallest size.
    while (shown.width() >= 33 || shown.height() >= 33) {
        shown = PictureView::zoomOut(shown, area);
    }
    QCOMPARE(PictureView::zoomOut(shown, area), shown);
    QVERIFY(shown.width() < 33 && shown.height() < 33 && shown.width() >= 29);
}

void PictureTest::viewerStepsThroughThePicturesAndWraps() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    type(*window, QStringLiteral("Pictures: "));
    // "Pictures: " is 10 characters, so the first picture sits at position 10, the position passed
    // to `openViewerAt` below.
    p.commands->insertFiles({writeImage(p.path("a.png"), emoticonSheet()),
                             test::fileWith(p.path("b.gif"), animatedGif()),
                             writeImage(p.path("c.jpg"), painted(120, 160, QColor(40, 90, 200)))},
                            false);
    bool shown = false;
    p.inViewer = [&](PictureViewer& viewer) -> void {
        shown = true;
        QCOMPARE(viewer.position(), 0);
        // Action names are used exactly as the viewer spells them.
        QVERIFY(viewer.menuAction(QStringLiteral("NxetPIC"))->isEnabled());
        QCOMPARE(viewer.naturalSize(), QSize(316, 212));
        QCOMPARE(viewer.pictureRect(), PictureView::natural(QSize(316, 212), viewer.areaSize()));
        // Return switches between natural and fit view, in both directions.
        QTest::keyClick(&viewer, Qt::Key_Return);
        QCOMPARE(viewer.viewMode(), PictureViewer::ViewMode::Fit);
        QCOMPARE(viewer.pictureRect(), PictureView::fit(QSize(316, 212), viewer.areaSize()));
        // The screenshot goes to ZK_SCREENSHOT_DIR if set, otherwise to the system temp folder.
        const QString folder = qEnvironmentVariable("ZK_SCREENSHOT_DIR", QDir::tempPath());
        const QString path = QDir(folder).filePath(QStringLiteral("picture-viewer.png"));
        QVERIFY(viewer.grab().save(path));
        qInfo("screenshot: %s", qPrintable(path));
        QTest::keyClick(&viewer, Qt::Key_Return);
        QCOMPARE(viewer.viewMode(), PictureViewer::ViewMode::Natural);

        viewer.showNextPicture();
        QCOMPARE(viewer.position(), 1);
        // The GIF is played as a movie, not shown as a still image.
        QVERIFY(viewer.movie());
        QCOMPARE(viewer.movie()->state(), QMovie::Running);
        viewer.showNextPicture();
        // Two steps forward from 1 pass the last picture and wrap to 0; one step back from 0 wraps
        // to the last.
        viewer.showNextPicture();
        QCOMPARE(viewer.position(), 0);
        viewer.showPreviousPicture();
        QCOMPARE(viewer.position(), 2);
        QCOMPARE(viewer.naturalSize(), QSize(120, 160));
        viewer.showPreviousPicture();
        QCOMPARE(viewer.position(), 1);
    };
    QVERIFY(p.commands->openViewerAt(*window, 10));
    QVERIFY(shown);
}

void PictureTest::doubleClickOnTextOpensNoViewer() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    type(*window, QStringLiteral("Text "));
    p.commands->insertFiles({writeImage(p.path("a.png"), painted(60, 60, Qt::darkCyan))}, false);
    type(*window, QStringLiteral(" more text"));
    int opened = 0;
    p.inViewer = [&](PictureViewer&) -> void {
        ++opened;
    };
    // Position 1 holds text, so no viewer opens.
    QVERIFY(!p.commands->openViewerAt(*window, 1));
    NoteTextEdit* editor = window->editor();
    // The editor lays out its text and picture from the event queue; the clicks go to where they end up.
    QCoreApplication::sendPostedEvents();
    QTextCursor at(editor->document());
    at.setPosition(1);
    // A double-click on the text opens nothing.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect(at).center());
    QCOMPARE(opened, 0);
    at.setPosition(5);
    // 30 pixels right and 20 above the bottom of the cursor rectangle at position 5 lands inside
    // the 60 × 60 picture.
    const QPoint onPicture =
        editor->cursorRect(at).topLeft() + QPoint(30, editor->cursorRect(at).height() - 20);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, onPicture);
    QCOMPARE(opened, 1);
}

void PictureTest::backgroundNamesCountWithinOneSecond() {
    Pictures p;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    painted(30, 30, Qt::yellow).save(&buffer, "JPEG");
    const QString folder = p.path("WallList/100User");
    // Both saves read the same fixed second. The names are that moment followed by a three-digit
    // counter, which counts up from 001 within one second.
    const Result<QString> first = saveAsBackground(jpeg, folder, p.now);
    const Result<QString> second = saveAsBackground(jpeg, folder, p.now);
    QVERIFY(first.ok() && second.ok());
    QCOMPARE(QFileInfo(first.value()).fileName(), QStringLiteral("20120305140509001.jpg"));
    QCOMPARE(QFileInfo(second.value()).fileName(), QStringLiteral("20120305140509002.jpg"));
}

void PictureTest::editingRoundTripReplacesThePicture() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    p.commands->insertFiles({writeImage(p.path("a.png"), painted(50, 50, Qt::red))}, false);
    const QString edited = writeImage(p.path("edited.png"), painted(70, 20, Qt::green));
    const QString seen = p.path("seen.txt");
    p.inViewer = [&](PictureViewer& viewer) -> void {
        viewer.menuAction(QStringLiteral("PSeeTuYa"))->trigger();
    };

    // Closed without saving: the note keeps its picture and the temporary file is gone.
    p.imageEditor(QStringLiteral("echo \"$1\" > '%1'").arg(seen));
    // Cleared first, so the check below shows that an unchanged round trip does not mark the note
    // modified.
    window->editor()->document()->setModified(false);
    QVERIFY(p.commands->openViewerAt(*window, 0));
    QVERIFY(!window->editor()->document()->isModified());
    QFile first(seen);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QString temporary = QString::fromUtf8(first.readAll()).trimmed();
    QVERIFY(temporary.endsWith(QStringLiteral("ZelkorNoteBookTemBMP.png")));
    // The temporary copy handed to the editor is deleted once the editor exits.
    QVERIFY(!QFileInfo::exists(temporary));

    // This script copies a different picture over the file it was given, so the note must take the
    // edited picture.
    p.imageEditor(QStringLiteral("cp '%1' \"$1\"").arg(edited));
    QVERIFY(p.commands->openViewerAt(*window, 0));
    QCOMPARE(pictureCount(*window->editor()->document()), 1);
    // Looks up the stored bytes through the first fragment's image name, turned into a picture
    // key, so the check reads what the document now shows.
    const QImage now = QImage::fromData(window->editor()->pictures().value(pictureKeyOfResource(
        window->editor()->document()->begin().begin().fragment().charFormat().toImageFormat().name())));
    QCOMPARE(now.size(), QSize(70, 20));
    QVERIFY(p.h.dialogs.questions().isEmpty());
}

void PictureTest::wallpaperGoesThroughThePlatform() {
    Pictures p;
    NoteEditorWindow* window = p.h.open(QStringLiteral("100000201201010001"));
    p.commands->insertFiles({writeImage(p.path("a.png"), painted(50, 50, Qt::red))}, false);
    p.inViewer = [&](PictureViewer& viewer) -> void {
        viewer.menuAction(QStringLiteral("LS"))->trigger();
        // The wallpaper file is written at the picture's size, and the picture is saved as a
        // background named after the fixed clock and offered to `applyBackground` once.
        viewer.menuAction(QStringLiteral("SetBJ"))->trigger();
        // The scripted save dialog must return its path before the save-as action asks for it.
        p.files.chooseToSave(p.path("copy.png"));
        viewer.menuAction(QStringLiteral("PSaveAs"))->trigger();
    };
    QVERIFY(p.commands->openViewerAt(*window, 0));
    QCOMPARE(QImage(p.path("ZelkorNoteBook_WallPaper.bmp")).size(), QSize(50, 50));
    QCOMPARE(p.applied.size(), 1);
    QVERIFY(p.applied.first().endsWith(QStringLiteral("20120305140509001.png")));
    QCOMPARE(QImage(p.path("copy.png")).size(), QSize(50, 50));
}

void PictureTest::imageEditorIsTheSettingOrAKnownProgram() {
    QTemporaryDir bin;
    // An executable named like a program the probe looks for; PATH is limited to its folder.
    const QString known = test::fileWith(bin.filePath(QStringLiteral("kolourpaint")), "#!/bin/sh\n");
    QFile::setPermissions(known, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    const QString probed = imageEditorProgram(QStringLiteral("  "));
    const QString chosen = imageEditorProgram(QStringLiteral(" /opt/paint/bin/paint "));
    // PATH is put back before the comparisons, which return early on failure and would otherwise
    // leave it changed.
    qputenv("PATH", path);
    // A blank setting makes the probe search PATH. A set one is only trimmed and used, even though
    // it does not exist.
    QCOMPARE(probed, known);
    QCOMPARE(chosen, QStringLiteral("/opt/paint/bin/paint"));

    // A chosen program that is not there is named, not silently skipped.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    painted(20, 20, Qt::red).save(&buffer, "PNG");
    // The chosen program is missing, so the edit fails, and its message names the program's path.
    const Result<EditedPicture> edited = editInImageEditor(png, QStringLiteral("/opt/paint/bin/paint"));
    QVERIFY(!edited);
    QVERIFY2(edited.error().text().contains(QStringLiteral("/opt/paint/bin/paint")),
             qPrintable(edited.error().text()));
}

QTEST_MAIN(PictureTest)
#include "PictureTest.moc"
