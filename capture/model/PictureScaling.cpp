#include "capture/model/PictureScaling.h"

#include "capture/model/CaptureSettings.h"

namespace zk {

namespace {

// Shrinks `side` to `limit` and the other side by the same number of pixels per pixel of `side`, truncated.
// 64-bit products: a 100,000-pixel page times its width overflows 32 bits.
QSize limitSide(QSize size, int limit, bool width) {
    const qint64 side = width ? size.width() : size.height();
    const qint64 other = width ? size.height() : size.width();
    if (side <= limit)
        return size;
    const int shrunk = static_cast<int>(other - (side - limit) * other / side);
    return width ? QSize(limit, shrunk) : QSize(shrunk, limit);
}

} // namespace

QSize deliveredSize(QSize size, const CaptureSettings& settings) {
    if (settings.limitWidth)
        size = limitSide(size, settings.widthLimit, true);
    if (settings.limitHeight)
        size = limitSide(size, settings.heightLimit, false);
    return size;
}

} // namespace zk
