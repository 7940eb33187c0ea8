#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zk {

class NoteTextEdit;

// What a file's extension says it holds; anything else is no picture and is skipped.
enum class PictureKind { None, Jpeg, Bitmap, Gif, Png, Icon, Metafile };

PictureKind pictureKindOf(const QString& path);

// Pictures larger than this are refused before they are decoded, so a file that claims a huge size cannot
// exhaust the memory.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// The bytes of a picture file, once they were found to decode within the limits. Fails with a message naming
// the file when it cannot be read, is no picture, or is too large.
Result<QByteArray> readPictureFile(const QString& path);

// The picture of a file of a listed kind, decoded; a null image for any other file or any failure.
QImage pictureFileToBitmap(const QString& path);

// Inserts the picture file at the caret (replacing the selection) with base-line alignment, followed by a
// line feed when `ownLine` is set. Files of unlisted kinds are skipped and succeed with nothing inserted;
// failures name the file.
Status insertPictureFile(NoteTextEdit& editor, const QString& path, bool ownLine);
// The same for picture bytes already read.
Status insertPictureBytes(NoteTextEdit& editor, const QByteArray& bytes, const QString& origin, bool ownLine);

} // namespace zk
