#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zk {

// The extension a picture is saved with, from its own format: "jpg", "gif", "png", "bmp", "ico"; empty for
// any other kind.
QString pictureExtension(const QByteArray& bytes);

// Writes the picture's bytes to `path` as they are. Fails naming the file.
Status savePictureCopy(const QByteArray& bytes, const QString& path);

// Stores the picture in the background folder under the first free name "yyyyMMddhhmmss" + "001", "002"...
// + its extension, and gives that path.
Result<QString> saveAsBackground(const QByteArray& bytes, const QString& folder, const QDateTime& now);

// Writes the picture as a bitmap file for the desktop wallpaper.
Status saveAsBitmap(const QByteArray& bytes, const QString& path);

// The image editor the edit command starts: `chosen` (the setting, a program name or path) when it is not
// blank, else the first of a few known programs found on the search path; empty when none is installed.
QString imageEditorProgram(const QString& chosen);

// The outcome of editing a picture in an image editor.
struct EditedPicture {
    bool changed = false;
    QByteArray bytes; // the edited picture when changed
};

// Writes the picture to a private temporary folder, runs `program` with the file as its one argument and
// waits for it to end. When the file's content changed, the edited bytes are returned. The temporary file is
// removed in every case. Fails when the picture cannot be written or the edited file is no picture; an editor
// that cannot be started leaves the picture unchanged.
Result<EditedPicture> editInImageEditor(const QByteArray& bytes, const QString& program);

} // namespace zk
