/*
 * Keeps picture bytes in files: it finds a picture's extension from its content, writes copies
 * through `DurableFile`, names background pictures uniquely by a timestamp and counter, converts
 * to a BMP for the wallpaper, and picks and runs an external image editor on a temporary copy
 * before reading the result back. Each call stands alone and shares no state.
 */
#include "editor/window/SavePicture.h"

#include "platform/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zk {

namespace {

// The counter is written with three digits, giving at most 999 names for one second's stamp.
constexpr int kMaxBackgroundCounter = 999;

} // namespace

// The format is read from the bytes themselves, not from any name; "jpeg" and "jpg" both become
// "jpg".
QString pictureExtension(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader(&buffer).format();
    if (format == "jpeg" || format == "jpg") {
        return QStringLiteral("jpg");
    }
    for (const char* known : {"gif", "png", "bmp", "ico"}) {
        if (format == known) {
            return QLatin1String(known);
        }
    }
    return {};
}

Status savePictureCopy(const QByteArray& bytes, const QString& path) {
    return DurableFile::write(path, bytes);
}

Result<QString> saveAsBackground(const QByteArray& bytes, const QString& folder, const QDateTime& now) {
    if (!QDir().mkpath(folder)) {
        return Result<QString>::fail(QStringLiteral("The background folder could not be created."), folder);
    }
    // The stamp has fourteen digits; with counter 7 and a PNG the name is the stamp, then "007",
    // then ".png".
    const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString extension = QLatin1Char('.') + pictureExtension(bytes);
    for (int counter = 1; counter <= kMaxBackgroundCounter; ++counter) {
        const QString path = QDir(folder).filePath(
            stamp + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0')) + extension);
        // The name is claimed by creating it exclusively, so two saves at once never share it; the picture
        // then replaces the empty claim.
        if (!QFile(path).open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A name that already exists is skipped for the next counter.
            continue;
        }
        if (const Status written = DurableFile::write(path, bytes); !written) {
            // A failed write removes the claimed empty file so the name is free again.
            QFile::remove(path);
            return written.error();
        }
        return path;
    }
    // All 999 names of this second are taken.
    return Result<QString>::fail(
        QStringLiteral("No free name is left for a background picture of this second."), folder);
}

Status saveAsBitmap(const QByteArray& bytes, const QString& path) {
    // Any format Qt can read is accepted and converted.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return Status::fail(QStringLiteral("The picture could not be read."), path);
    }
    // The BMP is encoded straight into the device that `DurableFile` gives.
    return DurableFile::write(path, [&image](QIODevice& device) -> Status {
        if (!image.save(&device, "BMP")) {
            return Status::fail(QStringLiteral("The wallpaper bitmap could not be written."));
        }
        return {};
    });
}

QString imageEditorProgram(const QString& chosen) {
    // The setting is used as it stands, trimmed, without checking that the program exists.
    if (!chosen.trimmed().isEmpty()) {
        return chosen.trimmed();
    }
    // The first of these found on the search path wins, in this order.
    for (const char* program : {"pinta", "kolourpaint", "drawing", "gimp", "mtpaint"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(program));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

Result<EditedPicture> editInImageEditor(const QByteArray& bytes, const QString& program) {
    // A folder of our own, not a fixed name in the shared temporary folder, which another user could claim.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("ZelkorNoteBook-XXXXXX")));
    if (!folder.isValid()) {
        return Result<EditedPicture>::fail(
            QStringLiteral("No temporary folder could be made for the picture."), QDir::tempPath());
    }
    // The file name is fixed inside the private folder; the extension comes from the picture's
    // content.
    const QString path = folder.filePath(QStringLiteral("ZelkorNoteBookTemBMP.") + pictureExtension(bytes));
    const Status written = savePictureCopy(bytes, path);
    if (!written) {
        return written.error();
    }
    // With no program nothing is run, the file reads back unchanged, and the result reports no
    // change.
    if (!program.isEmpty()) {
        // The windows keep drawing while the editor runs.
        QProcess process;
        QEventLoop loop;
        // Connected before starting, so the end of the process cannot be missed; the local loop
        // keeps events flowing while it waits.
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start(program, {path});
        if (!process.waitForStarted()) {
            return Result<EditedPicture>::fail(
                QStringLiteral("The image editor could not be started: %1").arg(process.errorString()),
                program);
        }
        // Returns when the editor ends; its exit code is not looked at.
        loop.exec();
    }
    EditedPicture edited;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<EditedPicture>::fail(
            QStringLiteral("The edited picture could not be read: %1").arg(file.errorString()), path);
    }
    // Compared by content: an editor that saves within the second it was started still counts.
    const QByteArray after = file.readAll();
    // Identical content reports no change and leaves `bytes` empty.
    if (after == bytes) {
        return edited;
    }
    edited.bytes = after;
    // Changed content must still decode as a picture.
    if (QImage::fromData(edited.bytes).isNull()) {
        return Result<EditedPicture>::fail(QStringLiteral("The edited file is no longer a picture."), path);
    }
    edited.changed = true;
    return edited;
}

} // namespace zk
