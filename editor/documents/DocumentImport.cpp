#include "editor/documents/DocumentImport.h"

#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/TextDocument.h"
#include "editor/rtf/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

namespace zk {

namespace {

bool isRichText(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("rtf") || extension == QStringLiteral("mbl")) {
        return true;
    }
    // Documents saved as rich text under another name (".doc" often is) are read as what they are.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && RtfReader::looksLikeRtf(file.read(64));
}

Result<ImportedDocument> fromRtfFile(const QString& path, const QString& reported) {
    QTextDocument document;
    ImportedDocument imported;
    const Status read = RtfReader::readFile(path, document, &imported.problems);
    if (!read) {
        return Error{read.error().message, reported};
    }
    imported.body =
        BodyDocument::read(document, StyleSheet::standardSheet(), imported.pictures, &imported.problems);
    return imported;
}

} // namespace

Result<ImportedDocument> loadDocument(const QString& path, const DocumentConverters& converters) {
    if (!QFileInfo(path).isFile()) {
        return Result<ImportedDocument>::fail(QStringLiteral("The document does not exist or is no file."),
                                              path);
    }
    if (isPlainTextDocument(path)) {
        Result<Body> body = loadTextDocument(path);
        if (!body) {
            return body.error();
        }
        ImportedDocument imported;
        imported.body = std::move(body).value();
        return imported;
    }
    if (isRichText(path)) {
        return fromRtfFile(path, path);
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Result<ImportedDocument>::fail(
            QStringLiteral("No temporary folder could be made for the converter."), path);
    }
    const QString rtf = scratch.filePath(QStringLiteral("converted.rtf"));
    if (const Status converted = converters.toRtf(path, rtf); !converted) {
        return converted.error();
    }
    return fromRtfFile(rtf, path);
}

Status importDocumentToNote(const QString& path, const NoteFile& note, const DocumentConverters& converters) {
    const Result<ImportedDocument> imported = loadDocument(path, converters);
    if (!imported) {
        return imported.error();
    }
    return note.write(BodyFormat::write(imported->body), imported->pictures);
}

Status importDocumentToNote(const QString& path, const NoteFile& note) {
    return importDocumentToNote(path, note, DocumentConverters::onSystem());
}

} // namespace zk
