/*
 * Moves note bodies between storage and a QTextDocument. Loading reads the bytes with NoteFile,
 * decodes them with BodyFormat and fills the document through BodyDocument, gathering every
 * problem as an Error that names the path. Saving goes the other way, but first refuses to
 * overwrite a stored body that BodyFormat does not recognise. It writes only the pictures the body
 * still refers to.
 */
#include "editor/NoteBody.h"

#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"

#include <QTextDocument>

namespace zk {

namespace {

void fillDocument(LoadedBody& loaded, const Body& body, const QString& path, QTextDocument& document) {
    // Filling can itself report problems, for instance a picture that is missing from
    // loaded.pictures, so readStored must have set the pictures first.
    for (const QString& problem : BodyDocument::fill(document, body, loaded.pictures)) {
        loaded.problems.append(Error{problem, path});
    }
    loaded.styles = body.styles;
}

// Records the problems, the size and whether the bytes were recognised, and returns the result so
// the caller can take what body could be read.
BodyReadResult readStored(LoadedBody& loaded, const QByteArray& stored, const PictureMap& pictures,
                          const QString& path) {
    BodyReadResult read = BodyFormat::read(stored);
    for (const QString& problem : read.problems) {
        loaded.problems.append(Error{problem, path});
    }
    // Even a body read only in part still counts as loaded when its format was recognised.
    loaded.loaded = read.recognised;
    loaded.size = stored.size();
    loaded.pictures = pictures;
    return read;
}

} // namespace

LoadedBody loadNoteBody(const NoteFile& file, QTextDocument& document) {
    LoadedBody loaded;
    Body body;
    Result<NoteFileContent> content = file.read();
    if (!content) {
        loaded.problems.append(content.error());
    } else if (content->hasBody) {
        loaded.problems.append(content->problems);
        body = readStored(loaded, content->body, content->pictures, file.path()).body;
    }
    // This runs on every path, so a file that cannot be read or has no body still leaves the
    // document cleared to an empty body.
    fillDocument(loaded, body, file.path(), document);
    return loaded;
}

LoadedBody loadStoredBody(const QByteArray& stored, const PictureMap& pictures, const QString& path,
                          QTextDocument& document) {
    LoadedBody loaded;
    const Body body = readStored(loaded, stored, pictures, path).body;
    fillDocument(loaded, body, path, document);
    return loaded;
}

Status saveNoteBody(const NoteFile& file, const QTextDocument& document, StyleSheet& styles,
                    PictureMap& pictures, QStringList* problems, qint64* storedSize) {
    // A stored body this program cannot read at all (another program's format) stays until something can
    // convert it; saving over it would lose the note.
    if (Result<QByteArray> stored = file.readBody(); stored && !stored->isEmpty()) {
        if (!BodyFormat::read(stored.value()).recognised) {
            return Status::fail(
                QStringLiteral("The note's stored body is in a form this program cannot read; it "
                               "was left as it is and the note was not saved."),
                file.path());
        }
    }
    // Reading the document can add pictures that were inserted since loading to `pictures`, so the
    // loop below looks them up only after this call.
    const Body body = BodyDocument::read(document, styles, pictures, problems);
    PictureMap shown;
    // Only pictures that still appear in some paragraph are handed to the file; NoteFile::update
    // removes stored pictures missing from this map.
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Picture) {
                // A duplicate name just overwrites the same key. A picture with no bytes in
                // `pictures` is handed over empty, which keeps the file's existing entry.
                shown.insert(item.name, pictures.value(item.name));
            }
        }
    }
    const QByteArray stored = BodyFormat::write(body);
    if (Status written = file.write(stored, shown); !written) {
        return written;
    }
    // The caller's styles and size change only after a successful write, so a failed save leaves
    // them as they were.
    styles = body.styles;
    if (storedSize) {
        *storedSize = stored.size();
    }
    return {};
}

} // namespace zk
