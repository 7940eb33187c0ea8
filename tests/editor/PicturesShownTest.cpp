#include "EditorFixture.h"
#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace zk {
namespace {

// A JPEG 40 wide and 20 high whose EXIF orientation says it is to be shown turned a quarter clockwise, as
// cameras held upright write it.
QByteArray sidewaysJpeg() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // An APP1 segment with one IFD entry: Orientation (0x0112), SHORT, 1 value: 6.
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) + QByteArray("\x01\0", 2) +
                            QByteArray("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12) + QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const qsizetype length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(length >> 8));
    segment.append(static_cast<char>(length & 0xFF));
    segment.append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(PicturesShown, AJpegIsShownTheWayItsExifSaysAndStoredAsItCame) {
    const QByteArray jpeg = sidewaysJpeg();
    EXPECT_EQ(shownPicture(jpeg).size(), QSize(20, 40));

    QTextDocument document;
    PictureMap pictures;
    const QString name = BodyDocument::addPicture(document, pictures, jpeg);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size(),
              QSize(20, 40));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first(), jpeg);

    // A note body showing it, as the editor and printing fill their documents.
    Body body;
    BodyItem picture;
    picture.kind = BodyItem::Kind::Picture;
    picture.name = pictures.firstKey();
    body.paragraphs.append(BodyParagraph{});
    body.paragraphs.first().items.append(picture);
    QTextDocument shown;
    EXPECT_TRUE(BodyDocument::fill(shown, body, pictures).isEmpty());
    EXPECT_EQ(shown.resource(QTextDocument::ImageResource, QUrl(pictureResourceName(picture.name)))
                  .value<QImage>()
                  .size(),
              QSize(20, 40));
}

// A GIF of one pixel that turns from red to blue and back every 50 milliseconds, for ever.
QByteArray blinkingGif() {
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif.append("\xFF\x00\x00\x00\x00\xFF", 6);                                 // red, blue
    gif.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19)); // loop for ever
    for (const char* pixel : {"\x44", "\x4C"}) {                               // index 0, then 1
        gif.append(QByteArray("\x21\xF9\x04\x00\x05\x00\x00\x00", 8));         // 50 ms
        gif.append(QByteArray("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10));
        gif.append(QByteArray("\x02\x02", 2) + pixel + QByteArray("\x01\x00", 2));
    }
    gif.append('\x3B');
    return gif;
}

TEST(PicturesShown, AnAnimatedGifMovesInTheNoteWithoutChangingIt) {
    const QByteArray gif = blinkingGif();
    PictureMap pictures;
    QTextDocument scratch;
    const QString name = BodyDocument::addPicture(scratch, pictures, gif);
    ASSERT_FALSE(name.isEmpty());
    Body body;
    BodyItem picture;
    picture.kind = BodyItem::Kind::Picture;
    picture.name = pictures.firstKey();
    body.paragraphs.append(BodyParagraph{});
    body.paragraphs.first().items.append(picture);
    QTextDocument document;
    ASSERT_TRUE(BodyDocument::fill(document, body, pictures).isEmpty());

    QSet<QRgb> seen;
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < 2 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        seen.insert(document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().pixel(0, 0));
    }
    EXPECT_EQ(seen, (QSet<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(pictures.first(), gif);
}

} // namespace
} // namespace zk
