#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QString>
#include <QStringList>

namespace zk {

class DocumentConverters;
class NoteFile;

// An outside document read for a note: the body and the pictures it shows, by key.
struct ImportedDocument {
    Body body;
    PictureMap pictures;
    QStringList problems; // what was left out (pictures of unsupported kinds)
};

// Reads the outside document at `path` by its kind: ".rtf" and ".mbl" (and any file that begins like rich
// text) with our RTF reader; the plain-text kinds of isPlainTextDocument as text, one paragraph per line;
// anything else through the first of `converters` that reads its extension (".doc": a second one after a
// failure). Errors name the file. Needs a QGuiApplication (documents lay out text).
Result<ImportedDocument> loadDocument(const QString& path, const DocumentConverters& converters);

// Takes the outside document at `path` into the body of a note that was just added. On error the note file is
// left as it was (a new note keeps its empty body). The second form uses the converters found on the system.
Status importDocumentToNote(const QString& path, const NoteFile& note, const DocumentConverters& converters);
Status importDocumentToNote(const QString& path, const NoteFile& note);

} // namespace zk
