/*
 * Decides which dropped or pasted files an editor takes into the note, and inserts them at the
 * caret. filesTakenFrom accepts a drop only when every URL is a local file that isTakenWhenDropped
 * accepts. insertDroppedFile then routes each path by kind: pictures to insertPictureFile,
 * plain-text files to insertTextFile, and anything else to insertRichTextFile. Results carry the
 * problems to report, or an error naming the file.
 */
#include "editor/window/DroppedFiles.h"

#include "editor/BodyDocument.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentImport.h"
#include "editor/documents/TextDocument.h"
#include "editor/rtf/RtfReader.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PasteLimits.h"
#include "editor/window/PictureFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace zk {

namespace {

// The suffix is compared in lower case, so "Note.RTF" and "a.Mbl" count as rich text.
bool isRichTextFile(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QStringLiteral("rtf") || extension == QStringLiteral("mbl");
}

Result<QStringList> insertTextFile(NoteTextEdit& editor, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QStringList>::fail(
            QStringLiteral("The file could not be read: %1").arg(file.errorString()), path);
    }
    // Every character takes at most four bytes, so a larger file is refused before it is read whole.
    const qint64 longest = qint64(kMaxPastedCharacters) * 4;
    // Size is checked twice. The byte count is checked before reading, and the decoded length
    // after, because a file within the byte limit can still decode to too many characters. With a
    // limit of N characters, a file of up to 4N bytes is read and is refused if it yields more
    // than N.
    QString text = file.size() > longest ? QString() : decodeTextDocument(file.readAll());
    if (file.size() > longest || text.size() > kMaxPastedCharacters) {
        return Result<QStringList>::fail(
            QStringLiteral(
                "The file is too long to be inserted: at most %1 characters can be inserted at once.")
                .arg(kMaxPastedCharacters),
            path);
    }
    // Windows line ends are turned into one newline first and lone carriage returns second, so
    // "\r\n" does not become two paragraphs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = editor.textCursor();
    // The text is inserted in the editor's typing format, which is how it takes the style at the
    // caret.
    cursor.insertText(text, editor.typingFormat());
    editor.setTextCursor(cursor);
    return QStringList();
}

Result<QStringList> insertRichTextFile(NoteTextEdit& editor, const QString& path) {
    // No converters: only rich text and plain text are read, never an office document.
    const Result<ImportedDocument> imported = loadDocument(path, DocumentConverters());
    if (!imported) {
        return imported.error();
    }
    // The imported body is built in a scratch document and inserted as one fragment, so its own
    // formatting comes with it.
    QTextDocument shown;
    QStringList problems = imported->problems;
    problems += BodyDocument::fill(shown, imported->body, imported->pictures);
    // Each imported picture is also added to the editor's document and picture store, so the
    // inserted text can find the pictures it refers to.
    for (auto it = imported->pictures.constBegin(); it != imported->pictures.constEnd(); ++it) {
        BodyDocument::addPicture(*editor.document(), editor.pictures(), it.value());
    }
    QTextCursor cursor = editor.textCursor();
    cursor.insertFragment(QTextDocumentFragment(&shown));
    editor.setTextCursor(cursor);
    return problems;
}

} // namespace

bool isTakenWhenDropped(const QString& path) {
    return pictureKindOf(path) != PictureKind::None || isPlainTextDocument(path) || isRichTextFile(path);
}

QStringList filesTakenFrom(const QMimeData& source) {
    QStringList files;
    for (const QUrl& url : source.urls()) {
        // One URL that is not accepted empties the whole list, so a mixed drop is handled entirely
        // as before.
        if (!url.isLocalFile() || !isTakenWhenDropped(url.toLocalFile())) {
            return {};
        }
        files.append(url.toLocalFile());
    }
    return files;
}

Result<QStringList> insertDroppedFile(NoteTextEdit& editor, const QString& path) {
    if (pictureKindOf(path) != PictureKind::None) {
        // A refusal returns its error. Anything else counts as inserted with nothing left out.
        if (const std::optional<PictureRefusal> refusal = insertPictureFile(editor, path, false)) {
            return refusal->error;
        }
        return QStringList();
    }
    if (isPlainTextDocument(path)) {
        return insertTextFile(editor, path);
    }
    // Any path that is neither a picture nor plain text is read as rich text.
    return insertRichTextFile(editor, path);
}

} // namespace zk
