/*
 * Converts WMF and EMF bytes to PNG by running soffice headless on a copy in a temporary folder.
 * It waits at most kTimeLimit, then reads picture.png back. cropped() trims the page Draw lays the
 * picture on, leaving just the drawn area. Every failure, including a blank page, gives nothing.
 */
#include "editor/documents/MetafilePictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace zk {

namespace {

// One minute; a conversion still running then is killed.
constexpr int kTimeLimit = 60000; // milliseconds
// Larger metafiles are no pictures of a note.
constexpr qsizetype kLargestMetafile = 64 * 1024 * 1024;

// Draw lays the picture out on a page; the picture is the part of the page that differs from its corner. A
// blank page is what Draw makes of bytes it could not read: no picture.
QByteArray cropped(const QByteArray& png) {
    QImage page;
    if (!page.loadFromData(png, "PNG") || page.isNull()) {
        return {};
    }
    // ARGB32 lets each scan line be read as an array of QRgb values.
    page = page.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = page.pixel(0, 0);
    int left = page.width();
    int top = page.height();
    int right = -1;
    int bottom = -1;
    // Bounding box of the pixels that differ from the top-left one: if only x 10..29 and y 5..14
    // differ, the copy is 20 by 10 from (10, 5).
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Nothing moved right above -1, so every pixel matches the corner: a blank page.
    if (right < 0) {
        return {};
    }
    const QImage picture = page.copy(left, top, right - left + 1, bottom - top + 1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

} // namespace

std::optional<QByteArray> metafileAsPng(const QByteArray& bytes, const QByteArray& kind) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty() || (kind != "wmf" && kind != "emf") || bytes.size() > kLargestMetafile) {
        return std::nullopt;
    }
    QTemporaryDir scratch;
    QFile picture(scratch.filePath(QStringLiteral("picture.") + QString::fromLatin1(kind)));
    if (!scratch.isValid() || !picture.open(QIODevice::WriteOnly) || picture.write(bytes) != bytes.size()) {
        return std::nullopt;
    }
    picture.close();
    QProcess process;
    process.setProgram(office);
    // Gives Draw its own user profile inside the scratch folder, which is removed with it.
    process.setArguments({QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(scratch.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("--convert-to"), QStringLiteral("png"), QStringLiteral("--outdir"),
                          scratch.path(), picture.fileName()});
    // Empty input, so the process cannot wait for input that never comes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(kTimeLimit)) {
        process.kill();
        // Waits for the killed process to end before the scratch folder is removed.
        process.waitForFinished();
        return std::nullopt;
    }
    // --convert-to names its output after the input with the png extension.
    QFile png(scratch.filePath(QStringLiteral("picture.png")));
    if (process.exitCode() != 0 || !png.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray converted = cropped(png.readAll());
    return converted.isEmpty() ? std::nullopt : std::optional<QByteArray>(converted);
}

} // namespace zk
