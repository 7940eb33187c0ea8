#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace zk {

class LanguageText;
class NoteTextEdit;

// What a file's extension says it holds; anything else is no picture and is skipped.
enum class PictureKind { None, Jpeg, Bitmap, Gif, Png, Icon, Metafile };

PictureKind pictureKindOf(const QString& path);

// Pictures larger than this are refused before they are decoded, so a file that claims a huge size cannot
// exhaust the memory.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// Why a picture file was refused. The windows say it in the user's language; `error` keeps the English
// sentence naming the file, for the log and the command-line tool.
struct PictureRefusal {
    enum class Cause { Unopened, NotAPicture, TooLarge, Unreadable, MetafileNeedsDraw, MetafileUndrawn };
    Cause cause = Cause::NotAPicture;
    Error error;
    QSize size; // what a picture that is too large claims
};

// The refusal as a sentence in the user's language naming the file (Simplified Chinese without a language
// file). The English sentence goes to the log.
QString refusalText(const LanguageText* language, const PictureRefusal& refusal);

// Reads the bytes of a picture file into `bytes`, once they were found to decode within the limits. A
// refusal when it cannot be read, is no picture, or is too large.
std::optional<PictureRefusal> readPictureFile(const QString& path, QByteArray& bytes);

// The picture of a file of a listed kind, decoded; a null image for any other file or any failure.
QImage pictureFileToBitmap(const QString& path);

// Inserts the picture file at the caret (replacing the selection) with base-line alignment, followed by a
// line feed when `ownLine` is set. Files of unlisted kinds are skipped and succeed with nothing inserted;
// refusals name the file.
std::optional<PictureRefusal> insertPictureFile(NoteTextEdit& editor, const QString& path, bool ownLine);
// The same for picture bytes already read.
std::optional<PictureRefusal> insertPictureBytes(NoteTextEdit& editor, const QByteArray& bytes,
                                                 const QString& origin, bool ownLine);

} // namespace zk
