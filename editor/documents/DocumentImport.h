#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zk {

class DocumentConverters;
class NoteFile;
struct DecodedText;

// Settles the encoding of a text or web page whose bytes leave it in doubt: given the file, its bytes and the
// reading found, the encoding to read it in, or nothing to leave the file out.
using EncodingChooser = std::function<std::optional<QByteArray>(const QString& path, const QByteArray& bytes,
                                                                const DecodedText& guess)>;

// An outside document read for a note: the body and the pictures it shows, by key.
struct ImportedDocument {
    Body body;
    PictureMap pictures;
    QStringList
        problems; // what was left out or is in doubt: pictures of unsupported kinds, a guessed encoding
};

// Reads the outside document at `path` by its kind: ".rtf" and ".mbl" (and any file that begins like rich
// text) with our RTF reader; web pages (".html", ".htm", ".xhtml", the clipboard's HTML format) with Qt's own
// HTML reader; the plain-text kinds of isPlainTextDocument as text, one paragraph per line; anything else
// through the first of `converters` that reads its extension (".doc": a second one after a failure). Text and
// web pages whose encoding is in doubt go to `choose`; without one they are read in the likeliest encoding
// and the guess is named in `problems`. Errors name the file. Needs a QGuiApplication (documents lay out
// text).
Result<ImportedDocument> loadDocument(const QString& path, const DocumentConverters& converters,
                                      const EncodingChooser& choose = {});

// Whether the document at `path` is read through a converter: it is no text, rich text or web page.
bool isConvertedDocument(const QString& path);

// Takes the outside document at `path` into the body of a note that was just added. On error the note file is
// left as it was (a new note keeps its empty body). The second form uses the converters found on the system.
Status importDocumentToNote(const QString& path, const NoteFile& note, const DocumentConverters& converters);
Status importDocumentToNote(const QString& path, const NoteFile& note);

} // namespace zk
