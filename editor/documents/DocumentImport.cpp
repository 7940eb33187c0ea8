/*
 * Reads an outside document into a note body by testing for plain text, rich text and a web page,
 * in that order, and sending anything else through the converters. Text and web pages are decoded
 * from their bytes; when the encoding is in doubt, the caller's chooser settles it, or the guess
 * is recorded as a problem. Rich text is read by the RTF reader. Other kinds are first turned into
 * RTF in a scratch folder and then read the same way, with errors naming the original file.
 * importDocumentToNote loads a document and writes its body and pictures into a note.
 */
#include "editor/documents/DocumentImport.h"

#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/HtmlDocument.h"
#include "editor/documents/MetafilePictures.h"
#include "editor/documents/TextDocument.h"
#include "editor/documents/TextEncoding.h"
#include "editor/rtf/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

namespace zk {

namespace {

// The extension decides first; otherwise the first 64 bytes are sniffed, and a file that cannot be
// opened is not rich text.
bool isRichText(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("rtf") || extension == QStringLiteral("mbl")) {
        return true;
    }
    // Documents saved as rich text under another name (".doc" often is) are read as what they are.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && RtfReader::looksLikeRtf(file.read(64));
}

// The file is read from path, but errors name reported; for converted documents that is the
// original file, not the scratch RTF.
Result<ImportedDocument> fromRtfFile(const QString& path, const QString& reported) {
    QTextDocument document;
    ImportedDocument imported;
    const Status read = RtfReader::readFile(path, document, &imported.problems, metafileAsPng);
    if (!read) {
        return Error{read.error().message, reported};
    }
    // Converts the laid-out document into a note body. Pictures and problems from both the RTF
    // read and this step collect in imported.
    imported.body =
        BodyDocument::read(document, StyleSheet::standardSheet(), imported.pictures, &imported.problems);
    return imported;
}

// The text of `bytes` read as `decoded` found, or as `choose` decides when that is in doubt.
Result<QString> settledText(const QString& path, const QByteArray& bytes, DecodedText decoded,
                            const EncodingChooser& choose, QStringList& problems) {
    if (decoded.certain()) {
        return std::move(decoded.text);
    }
    if (!choose) {
        problems.append(QStringLiteral("The text encoding is not certain; the document was read as %1.")
                            .arg(describeGuess(decoded)));
        return std::move(decoded.text);
    }
    const std::optional<QByteArray> chosen = choose(path, bytes, decoded);
    if (!chosen) {
        return Result<QString>::fail(
            QStringLiteral("The document was not taken in: no text encoding was chosen for it."), path);
    }
    // When the chooser picks the encoding already found, the decoded text is reused rather than
    // decoded again.
    return *chosen == decoded.encoding ? std::move(decoded.text) : decodeTextAs(bytes, *chosen);
}

Result<ImportedDocument> fromTextFile(const QString& path, const EncodingChooser& choose) {
    const Result<QByteArray> bytes = readDocumentBytes(path);
    if (!bytes) {
        return bytes.error();
    }
    ImportedDocument imported;
    Result<QString> text =
        settledText(path, bytes.value(), decodeUnknownText(bytes.value()), choose, imported.problems);
    if (!text) {
        return text.error();
    }
    imported.body = textBody(std::move(text).value());
    return imported;
}

Result<ImportedDocument> fromHtmlFile(const QString& path, const EncodingChooser& choose) {
    const Result<QByteArray> bytes = readDocumentBytes(path);
    if (!bytes) {
        return bytes.error();
    }
    ImportedDocument imported;
    const Result<QString> html =
        settledText(path, bytes.value(), decodeHtml(bytes.value()), choose, imported.problems);
    if (!html) {
        return html.error();
    }
    QTextDocument document;
    // The absolute file URL serves as the base, so pictures the page names by relative paths are
    // found beside it.
    readHtml(html.value(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), document);
    imported.body =
        BodyDocument::read(document, StyleSheet::standardSheet(), imported.pictures, &imported.problems);
    return imported;
}

QByteArray headOf(const QString& path) {
    QFile file(path);
    // The first 1024 bytes, or nothing when the file cannot be opened; isHtmlDocument sniffs
    // these.
    return file.open(QIODevice::ReadOnly) ? file.read(1024) : QByteArray();
}

} // namespace

bool isConvertedDocument(const QString& path) {
    // The same tests as loadDocument, in the same order, without the check that the path is a
    // file.
    return !isPlainTextDocument(path) && !isRichText(path) && !isHtmlDocument(path, headOf(path));
}

Result<ImportedDocument> loadDocument(const QString& path, const DocumentConverters& converters,
                                      const EncodingChooser& choose) {
    // Missing paths and folders fail here, before any test opens the file.
    if (!QFileInfo(path).isFile()) {
        return Result<ImportedDocument>::fail(QStringLiteral("The document does not exist or is no file."),
                                              path);
    }
    if (isPlainTextDocument(path)) {
        return fromTextFile(path, choose);
    }
    if (isRichText(path)) {
        return fromRtfFile(path, path);
    }
    if (isHtmlDocument(path, headOf(path))) {
        return fromHtmlFile(path, choose);
    }
    // The scratch folder stays alive until this function returns, so fromRtfFile reads the RTF
    // before the folder is removed.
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
    // No chooser is passed, so an encoding in doubt is read as guessed and only noted in problems.
    const Result<ImportedDocument> imported = loadDocument(path, converters);
    if (!imported) {
        return imported.error();
    }
    // The note is written only after a successful load, so a failed import leaves the note file
    // untouched.
    return note.write(BodyFormat::write(imported->body), imported->pictures);
}

Status importDocumentToNote(const QString& path, const NoteFile& note) {
    // Searches for converters on each call.
    return importDocumentToNote(path, note, DocumentConverters::onSystem());
}

} // namespace zk
