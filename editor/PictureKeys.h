#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace zk {

// A picture as a note file keeps it: bytes of a PNG, JPEG or GIF file and the key that names it, the bytes'
// content hash with the extension of their format. Equal pictures share one entry of the note file.
struct StoredPicture {
    QString key; // empty when the bytes are no picture this program can show
    QByteArray bytes;
};

// Keeps PNG, JPEG and GIF bytes as they are (their entries are stored without compression) and turns any
// other picture format into PNG.
StoredPicture storablePicture(const QByteArray& bytes);
StoredPicture storablePicture(const QImage& image);

// The picture `bytes` hold, turned as their EXIF orientation says (cameras store pictures sideways and say
// so); the stored bytes stay as they came. A null image when the bytes are no picture.
QImage shownPicture(const QByteArray& bytes);

// True for the keys storablePicture makes; no other key is ever read from a body or turned into an entry
// name.
bool isPictureKey(const QString& key);

// The resource name of a picture inside a QTextDocument. It has a scheme of its own so that the document
// never takes it for a file to load from the disk.
QString pictureResourceName(const QString& key);
// The key of a resource name, or the empty text when the name is not one of ours.
QString pictureKeyOfResource(const QString& name);

} // namespace zk
