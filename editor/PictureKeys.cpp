/*
 * Names pictures by content. keyed() hashes the bytes into a 32-hex-digit key plus an extension.
 * storablePicture keeps PNG, JPEG and GIF bytes as they are and re-encodes any other readable
 * picture as PNG. The resource helpers add or strip the scheme, and they accept only keys that
 * isPictureKey matches.
 */
#include "editor/PictureKeys.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

namespace zk {

namespace {

const QString kScheme = QStringLiteral("zkimg:");

StoredPicture keyed(const QByteArray& bytes, const QString& extension) {
    // 128 bits of SHA-256 keep names short while two different pictures of one note never meet.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32);
    // The key is the first 32 characters of the lowercase hex digest, a dot and the extension,
    // which is exactly the shape isPictureKey's pattern accepts.
    return {QString::fromLatin1(hash) + QLatin1Char('.') + extension, bytes};
}

} // namespace

StoredPicture storablePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "png") {
        return keyed(bytes, QStringLiteral("png"));
    }
    // Both spellings a reader may report get the one extension jpg, which the key pattern allows.
    if (format == "jpeg" || format == "jpg") {
        return keyed(bytes, QStringLiteral("jpg"));
    }
    if (format == "gif") {
        return keyed(bytes, QStringLiteral("gif"));
    }
    // Converted pictures are stored the way they are shown.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Bytes that no reader decodes give an empty key, which marks them as no picture.
        return {};
    }
    return storablePicture(image);
}

QImage shownPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

StoredPicture storablePicture(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return {};
    }
    return keyed(png, QStringLiteral("png"));
}

bool isPictureKey(const QString& key) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\.(png|jpg|gif)$"));
    return pattern.match(key).hasMatch();
}

QString pictureResourceName(const QString& key) {
    return kScheme + key;
}

QString pictureKeyOfResource(const QString& name) {
    if (!name.startsWith(kScheme)) {
        return {};
    }
    // A name of the form "zkimg:" followed by a valid key returns that key, and any other text
    // after the scheme gives the empty text.
    const QString key = name.mid(kScheme.size());
    return isPictureKey(key) ? key : QString();
}

} // namespace zk
