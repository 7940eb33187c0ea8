#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

class QMimeData;

namespace zk {

class NoteTextEdit;

// Whether an editor takes a dropped file into the note itself: a picture, a plain-text file or rich text.
bool isTakenWhenDropped(const QString& path);

// The local files of a drop or paste when the editor takes every one of them; empty when it holds no files or
// any other file, which is then handled as before (its path as text, or new notes made by the main window).
QStringList filesTakenFrom(const QMimeData& source);

// Inserts the file at the caret: a picture as a picture, a plain-text file as its text in the style at the
// caret, rich text with its own look and pictures. The result lists what was left out (pictures of kinds a
// note cannot show); errors name the file.
Result<QStringList> insertDroppedFile(NoteTextEdit& editor, const QString& path);

} // namespace zk
