#include "editor/window/PictureFiles.h"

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

Error failure(const QString& message, const QString& path) {
    return Error{message, path};
}

QString shown(const QString& path) {
    return QStringLiteral("“%1”").arg(QFileInfo(path).fileName());
}

Result<QImage> decode(const QByteArray& bytes, const QString& path) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead()) {
        return failure(QStringLiteral("%1 is not a picture this program can read.").arg(shown(path)), path);
    }
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
                           qint64(size.width()) * size.height() > kMaxPicturePixels)) {
        return failure(
            QStringLiteral("%1 is %2 × %3 pixels; pictures of at most %4 × %4 pixels can be inserted.")
                .arg(shown(path))
                .arg(size.width())
                .arg(size.height())
                .arg(kMaxPictureSide),
            path);
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return failure(
            QStringLiteral("%1 could not be read as a picture: %2").arg(shown(path), reader.errorString()),
            path);
    }
    return image;
}

// Qt reads no metafile: the office suite draws it as a PNG, which the note keeps. Starting the suite takes a
// few seconds, which the wait cursor shows.
Result<QByteArray> drawnMetafile(const QByteArray& bytes, const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        return failure(
            QStringLiteral("%1 is a metafile, which is shown through LibreOffice Draw; install the "
                           "package libreoffice-draw-nogui to insert it.")
                .arg(shown(path)),
            path);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QByteArray> png = metafileAsPng(bytes, QFileInfo(path).suffix().toLower().toLatin1());
    QGuiApplication::restoreOverrideCursor();
    if (!png) {
        return failure(
            QStringLiteral("%1 is a metafile that LibreOffice Draw could not draw; it may be damaged.")
                .arg(shown(path)),
            path);
    }
    return *png;
}

} // namespace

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

Result<QByteArray> readPictureFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("%1 could not be opened: %2").arg(shown(path), file.errorString()),
                       path);
    }
    QByteArray bytes = file.readAll();
    if (pictureKindOf(path) == PictureKind::Metafile) {
        Result<QByteArray> drawn = drawnMetafile(bytes, path);
        if (!drawn) {
            return drawn.error();
        }
        bytes = std::move(drawn.value());
    }
    const Result<QImage> image = decode(bytes, path);
    if (!image) {
        return image.error();
    }
    return bytes;
}

QImage pictureFileToBitmap(const QString& path) {
    if (pictureKindOf(path) == PictureKind::None) {
        return {};
    }
    const Result<QByteArray> bytes = readPictureFile(path);
    if (!bytes) {
        return {};
    }
    const Result<QImage> image = decode(bytes.value(), path);
    return image ? image.value() : QImage();
}

Status insertPictureFile(NoteTextEdit& editor, const QString& path, bool ownLine) {
    if (pictureKindOf(path) == PictureKind::None) {
        return {};
    }
    const Result<QByteArray> bytes = readPictureFile(path);
    if (!bytes) {
        return bytes.error();
    }
    return insertPictureBytes(editor, bytes.value(), path, ownLine);
}

Status insertPictureBytes(NoteTextEdit& editor, const QByteArray& bytes, const QString& origin,
                          bool ownLine) {
    const QString name = BodyDocument::addPicture(*editor.document(), editor.pictures(), bytes);
    if (name.isEmpty()) {
        return failure(QStringLiteral("%1 is not a picture this program can read.").arg(shown(origin)),
                       origin);
    }
    QTextImageFormat format = editor.typingFormat().toImageFormat();
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(name);
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    QTextCursor cursor = editor.textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertImage(format);
    if (ownLine) {
        cursor.insertBlock();
    }
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    return {};
}

} // namespace zk
