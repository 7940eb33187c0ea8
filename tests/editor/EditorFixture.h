#pragma once

#include "editor/Body.h"
#include "store/KeyRing.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zk::test {

// A temporary data folder and a key ring over a word list of its own.
class NoteFolder {
public:
    explicit NoteFolder(const QString& keyPrefix = QStringLiteral("k"));

    KeyRing keys() const;
    QString noteFile(const QString& id) const;
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

inline const QString kNoteId = QStringLiteral("123456201202030001");

// Standard output of a program run to its end; its exit code goes to `code`.
QByteArray run(const QString& program, const QStringList& args, int* code = nullptr);

// A small picture in the given format ("png", "jpg", "bmp").
QByteArray pictureBytes(const char* format, const QColor& color = QColor(200, 30, 30));

// A check-point (named anchor) item.
BodyItem checkpoint(const QString& name, const QString& tag);

// A body that uses every fixed style, an appended style, a list, a link, a check-point, a picture, a
// horizontal line and a page break. The picture's key is put in `pictures`.
Body fullBody(PictureMap& pictures);

// A Windows metafile of a red rectangle 200 by 100 units, without the placeable header files may start with.
QByteArray redRectangleWmf();

} // namespace zk::test
