#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QList>
#include <QStringList>

class QTextDocument;

namespace zk {

class NoteFile;

// What loading a note body into a document gave. The editor keeps `styles` and `pictures` beside the document
// and hands them back when saving.
struct LoadedBody {
    bool loaded = false; // a body was read (perhaps only in part)
    qint64 size = 0;     // bytes of the stored body
    StyleSheet styles = StyleSheet::standardSheet();
    PictureMap pictures;
    // Everything that could not be read as stored, each naming the note file. Saving over a body that loaded
    // with problems drops what could not be read, so the user should be told first.
    QList<Error> problems;
};

// Shows the body of `file` in `document`: the whole body, what could be read of a damaged one, or an empty
// document for a note without a body or a file that cannot be read.
LoadedBody loadNoteBody(const NoteFile& file, QTextDocument& document);

// Shows a stored body with its pictures in `document` as the editor shows a note's: a kept version, read
// from the history. Problems name `path`.
LoadedBody loadStoredBody(const QByteArray& stored, const PictureMap& pictures, const QString& path,
                          QTextDocument& document);

// Writes what `document` shows into `file`. `styles` is updated with the styles the document's formats
// needed; `pictures` receives pictures added to the document since it was loaded. A picture the document
// shows but whose image cannot be had is left out and named in `problems`. A stored body that is not in this
// program's format is never replaced: the save fails with an error naming the file. On error the file is
// unchanged. `storedSize` receives the bytes of the body as stored, the size a loaded body reports.
Status saveNoteBody(const NoteFile& file, const QTextDocument& document, StyleSheet& styles,
                    PictureMap& pictures, QStringList* problems = nullptr, qint64* storedSize = nullptr);

} // namespace zk
