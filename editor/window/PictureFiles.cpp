#include "editor/window/PictureFiles.h"

#include "editor/BodyDocument.h"
#include "editor/window/NoteTextEdit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextCursor>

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
    if (pictureKindOf(path) == PictureKind::Metafile) {
        return failure(QStringLiteral("%1 is a metafile, which this program cannot show.").arg(shown(path)),
                       path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("%1 could not be opened: %2").arg(shown(path), file.errorString()),
                       path);
    }
    const QByteArray bytes = file.readAll();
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
