/*
 * Turns picture files into bytes a note can hold and places them in the note editor, refusing with
 * a reason when a file cannot be used. insertPictureFile skips files whose extension is not a
 * listed kind. readPictureFile reads the whole file, has metafiles drawn to PNG by metafileAsPng,
 * and decodes the result only to check it against the size limits. insertPictureBytes hands the
 * bytes to BodyDocument::addPicture and puts an image with the returned name at the caret. Each
 * refusal carries a cause, an English sentence for the log and, for oversized pictures, the
 * claimed size.
 */
#include "editor/window/PictureFiles.h"

#include "common/MessageText.h"
#include "editor/BodyDocument.h"
#include "editor/documents/MetafilePictures.h"
#include "editor/window/NoteTextEdit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QStandardPaths>
#include <QTextCursor>
#include <utility>

namespace zk {

namespace {

// Large enough for any picture within the side and pixel limits at four bytes a pixel.
constexpr int kAllocationLimitMb = 320;

using Cause = PictureRefusal::Cause;

// Only the TooLarge refusal passes a size; every other cause keeps an empty QSize.
PictureRefusal refused(Cause cause, const QString& message, const QString& path, QSize size = {}) {
    return PictureRefusal{cause, Error{message, path}, size};
}

QString shown(const QString& path) {
    return QStringLiteral("“%1”").arg(QFileInfo(path).fileName());
}

// Decodes from memory in three steps: the format check, the size the header claims, then the full
// read. `image` is written only by the final read, so std::nullopt means it holds the picture.
// Example: 20000 × 100 is refused for its side, and 10000 × 10000 for its 100,000,000 pixels, over
// the 67,108,864 allowed.
std::optional<PictureRefusal> decode(const QByteArray& bytes, const QString& path, QImage& image) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead()) {
        return refused(Cause::NotAPicture,
                       QStringLiteral("%1 is not a picture this program can read.").arg(shown(path)), path);
    }
    const QSize size = reader.size();
    // A reader that cannot tell the size without decoding gives an invalid size; the check is then
    // passed over and only the allocation limit bounds the decode.
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
                           qint64(size.width()) * size.height() > kMaxPicturePixels)) {
        return refused(
            Cause::TooLarge,
            QStringLiteral("%1 is %2 × %3 pixels; pictures of at most %4 × %4 pixels can be inserted.")
                .arg(shown(path))
                .arg(size.width())
                .arg(size.height())
                .arg(kMaxPictureSide),
            path, size);
    }
    image = reader.read();
    // A null image, for instance from damaged data or a decode over the allocation limit, becomes
    // Unreadable with the reader's own error text.
    if (image.isNull()) {
        return refused(
            Cause::Unreadable,
            QStringLiteral("%1 could not be read as a picture: %2").arg(shown(path), reader.errorString()),
            path);
    }
    return std::nullopt;
}

// Qt reads no metafile: the office suite draws it as a PNG, which the note keeps. Starting the suite takes a
// few seconds, which the wait cursor shows.
std::optional<PictureRefusal> drawMetafile(QByteArray& bytes, const QString& path) {
    // soffice is looked up on the search path before anything is drawn, so a missing office suite
    // gives its own cause rather than a failed drawing.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        return refused(
            Cause::MetafileNeedsDraw,
            QStringLiteral("%1 is a metafile, which is shown through LibreOffice Draw; install the "
                           "package libreoffice-draw-nogui to insert it.")
                .arg(shown(path)),
            path);
    }
    // The override cursor is pushed and popped around the one call, so it is restored whether or
    // not the drawing succeeds.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The lowercase suffix, "wmf" or "emf" for any file that reaches here, is passed to
    // metafileAsPng along with the bytes.
    const std::optional<QByteArray> png = metafileAsPng(bytes, QFileInfo(path).suffix().toLower().toLatin1());
    QGuiApplication::restoreOverrideCursor();
    if (!png) {
        return refused(
            Cause::MetafileUndrawn,
            QStringLiteral("%1 is a metafile that LibreOffice Draw could not draw; it may be damaged.")
                .arg(shown(path)),
            path);
    }
    // From here on the bytes are the PNG, so decode checks the drawing and the note stores it,
    // never the metafile itself.
    bytes = *png;
    return std::nullopt;
}

} // namespace

// Judged by the extension alone, in any letter case; the content is never looked at. Example:
// "scan.Jpeg" is Jpeg, while "photo.webp" and a name without a suffix are None.
PictureKind pictureKindOf(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG")) {
        return PictureKind::Jpeg;
    }
    if (extension == QLatin1String("BMP") || extension == QLatin1String("DIB")) {
        return PictureKind::Bitmap;
    }
    if (extension == QLatin1String("GIF")) {
        return PictureKind::Gif;
    }
    if (extension == QLatin1String("PNG")) {
        return PictureKind::Png;
    }
    if (extension == QLatin1String("ICO")) {
        return PictureKind::Icon;
    }
    if (extension == QLatin1String("WMF") || extension == QLatin1String("EMF")) {
        return PictureKind::Metafile;
    }
    return PictureKind::None;
}

// Writes the English sentence to the log on each call, then looks up the message for the cause
// under its own key. When the key is missing, the built-in Simplified Chinese sentence is used,
// with the file name filled in without its directory.
QString refusalText(const LanguageText* language, const PictureRefusal& refusal) {
    qWarning("%s", qPrintable(refusal.error.text()));
    const QString name = QFileInfo(refusal.error.path).fileName();
    switch (refusal.cause) {
    case Cause::Unopened:
        return messageText(language, "PicUnopened", QStringLiteral("“%1”无法打开。")).arg(name);
    case Cause::NotAPicture:
        return messageText(language, "PicNotPicture", QStringLiteral("“%1”不是本程序能读取的图片。"))
            .arg(name);
    case Cause::TooLarge:
        // The size shown is the one the header claimed, kept in the refusal by decode.
        return messageText(language, "PicTooLarge",
                           QStringLiteral("“%1”有 %2 × %3 像素；最大只能插入 %4 × %4 像素的图片。"))
            .arg(name)
            .arg(refusal.size.width())
            .arg(refusal.size.height())
            .arg(kMaxPictureSide);
    case Cause::Unreadable:
        return messageText(language, "PicUnreadable",
                           QStringLiteral("“%1”无法作为图片读取，文件可能已损坏。"))
            .arg(name);
    case Cause::MetafileNeedsDraw:
        return messageText(language, "PicNeedsDraw",
                           QStringLiteral("“%1”是图元文件，需要 LibreOffice Draw 才能显示；请安装软件包 "
                                          "libreoffice-draw-nogui 后再插入。"))
            .arg(name);
    case Cause::MetafileUndrawn:
        return messageText(language, "PicUndrawn",
                           QStringLiteral("“%1”是 LibreOffice Draw 无法绘制的图元文件，可能已损坏。"))
            .arg(name);
    }
    // Reached only for a cause value outside the listed ones; the English sentence is shown then.
    return refusal.error.text();
}

// Every refusal except Unopened comes after `bytes` was filled, so callers must not use `bytes`
// when a refusal is returned. The image decoded for the check is thrown away; only its success
// counts.
std::optional<PictureRefusal> readPictureFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(Cause::Unopened,
                       QStringLiteral("%1 could not be opened: %2").arg(shown(path), file.errorString()),
                       path);
    }
    bytes = file.readAll();
    if (pictureKindOf(path) == PictureKind::Metafile) {
        if (std::optional<PictureRefusal> undrawn = drawMetafile(bytes, path)) {
            return undrawn;
        }
    }
    QImage image;
    return decode(bytes, path, image);
}

// readPictureFile keeps no decoded image, so the bytes are decoded a second time here; any refusal
// along the way is dropped, and only the null image tells of it.
QImage pictureFileToBitmap(const QString& path) {
    QByteArray bytes;
    QImage image;
    if (pictureKindOf(path) == PictureKind::None || readPictureFile(path, bytes) ||
        decode(bytes, path, image)) {
        return {};
    }
    return image;
}

std::optional<PictureRefusal> insertPictureFile(NoteTextEdit& editor, const QString& path, bool ownLine) {
    // An unlisted kind is not an error: nothing is inserted and no refusal is returned.
    if (pictureKindOf(path) == PictureKind::None) {
        return std::nullopt;
    }
    QByteArray bytes;
    if (std::optional<PictureRefusal> refusal = readPictureFile(path, bytes)) {
        return refusal;
    }
    return insertPictureBytes(editor, bytes, path, ownLine);
}

std::optional<PictureRefusal> insertPictureBytes(NoteTextEdit& editor, const QByteArray& bytes,
                                                 const QString& origin, bool ownLine) {
    const QString name = BodyDocument::addPicture(*editor.document(), editor.pictures(), bytes);
    // An empty name from addPicture is reported as NotAPicture, naming `origin`.
    if (name.isEmpty()) {
        return refused(Cause::NotAPicture,
                       QStringLiteral("%1 is not a picture this program can read.").arg(shown(origin)),
                       origin);
    }
    // The image takes the format the caret would type with, and its name ties it to the picture
    // addPicture just stored.
    QTextImageFormat format = editor.typingFormat().toImageFormat();
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(name);
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    QTextCursor cursor = editor.textCursor();
    // One edit block makes the removed selection, the image and the optional new paragraph a
    // single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertImage(format);
    if (ownLine) {
        cursor.insertBlock();
    }
    cursor.endEditBlock();
    // The cursor was a copy; setting it back moves the visible caret after what was inserted.
    editor.setTextCursor(cursor);
    return std::nullopt;
}

} // namespace zk
