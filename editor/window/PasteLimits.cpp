/*
 * Turns a clipboard bitmap into the JPEG bytes a note stores, scaling it to fit
 * kMaxPastedPictureSide and flattening any transparency onto white, and reports both the original
 * and the stored size.
 */
#include "editor/window/PasteLimits.h"

#include <QBuffer>
#include <QPainter>

namespace zk {

PastedPicture jpegOfPastedImage(const QImage& image) {
    PastedPicture picture;
    picture.originalSize = image.size();
    if (image.isNull()) {
        return picture;
    }
    QImage shown = image;
    if (image.width() > kMaxPastedPictureSide || image.height() > kMaxPastedPictureSide) {
        // The aspect ratio is kept, so 8192×2048 becomes 4096×1024; images within the limit are
        // left at their size.
        shown = image.scaled(kMaxPastedPictureSide, kMaxPastedPictureSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
        picture.scaled = true;
    }
    // JPEG has no transparency: transparent pixels would turn black, white is what the page shows.
    if (shown.hasAlphaChannel()) {
        QImage opaque(shown.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        opaque.setDevicePixelRatio(shown.devicePixelRatio());
        QPainter(&opaque).drawImage(0, 0, shown);
        shown = opaque;
    }
    picture.size = shown.size();
    QBuffer buffer(&picture.jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!shown.save(&buffer, "JPEG")) {
        // A failed encoding leaves jpeg empty, which is the caller's sign of failure.
        picture.jpeg.clear();
    }
    return picture;
}

} // namespace zk
