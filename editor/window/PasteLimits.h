#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zk {

// Pasted pictures larger than this on either side are scaled down first: a screen-sized capture passes
// untouched, while a huge bitmap would make a note file of tens of megabytes that opens slowly.
inline constexpr int kMaxPastedPictureSide = 4096;
// Longer clipboard texts are refused: a document takes about a second per million characters inserted, and
// a paste of tens of megabytes would freeze the window for minutes.
inline constexpr qsizetype kMaxPastedCharacters = 1024 * 1024;

struct PastedPicture {
    QByteArray jpeg; // empty when the image could not be encoded
    bool scaled = false;
    QSize originalSize;
    QSize size;
};

// A bitmap from the clipboard as the JPEG picture a note keeps, scaled down to kMaxPastedPictureSide.
PastedPicture jpegOfPastedImage(const QImage& image);

} // namespace zk
