/*
 * Reads and writes background picture paths in one section of the settings file, and turns each
 * stored choice into a file that exists or into the fallback picture of the background folder. A
 * loaded picture is made into a two-by-two mirrored tile. legibleBehindText and dimmedForDarkLook
 * then adjust that tile for note text or for a dark look. Brightness is measured as sRGB relative
 * luminance: each channel is linearised, then weighted, so black gives 0 and white gives 1.
 * Backgrounds itself holds only the settings reference and the folder, and reads the settings
 * afresh on every call.
 */
#include "ui/looks/Backgrounds.h"

#include "common/SettingsFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace zk {

namespace {

// A notebook's own key is kDefaultKey followed by the notebook id, so the default key and every
// notebook key share one prefix.
const QString kSection = QStringLiteral("JM");
const QString kDefaultKey = QStringLiteral("BJ");
const QString kDiaryKey = QStringLiteral("BJrj");

// The empty check comes first, so an unset setting never counts as a file; a folder fails isFile
// as well.
bool isFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Inverse of the sRGB transfer curve: channel 255 gives 1.0 and 0 gives 0, and below 0.04045 the
// curve is a straight line.
double linearLight(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights sum to 1, so pure white gives 1 and pure black gives 0.
double luminanceOf(QRgb colour) {
    return 0.2126 * linearLight(qRed(colour)) + 0.7152 * linearLight(qGreen(colour)) +
           0.0722 * linearLight(qBlue(colour));
}

// The picture's colours with white laid over them at `strength` (0 none, 1 all white).
QImage washedOut(const QImage& picture, double strength) {
    QImage washed = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&washed);
    painter.setOpacity(strength);
    painter.fillRect(washed.rect(), Qt::white);
    return washed;
}

// The picture beside its mirror images, two by two: every edge meets its own reflection, so the tiles join
// without the seam a picture that was never drawn to repeat leaves at its bottom and right edges.
QImage mirroredTile(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // The tile has twice each side, so a 300×200 picture becomes a 600×400 tile with four times
    // the pixels.
    QImage tile(source.width() * 2, source.height() * 2, QImage::Format_RGB32);
    QPainter painter(&tile);
    painter.drawImage(0, 0, source);
    painter.drawImage(source.width(), 0, source.mirrored(true, false));
    painter.drawImage(0, source.height(), source.mirrored(false, true));
    painter.drawImage(source.width(), source.height(), source.mirrored(true, true));
    return tile;
}

} // namespace

Backgrounds::Backgrounds(const SettingsFile& settings, QString backgroundDir)
    : settings_(settings), backgroundDir_(std::move(backgroundDir)) {}

QString Backgrounds::read(const QString& key) const {
    const Result<QString> value = settings_.read(kSection, key);
    return value ? value.value() : QString();
}

QString Backgrounds::fallbackPicture() const {
    return backgroundDir_ + QStringLiteral("bj.jpg");
}

QString Backgrounds::notebookPicture(const QString& notebookId) const {
    // An empty id returns early because kDefaultKey + "" is the default key itself, which would be
    // mistaken for a notebook's own picture.
    return notebookId.isEmpty() ? QString() : read(kDefaultKey + notebookId);
}

BackgroundChoice Backgrounds::forNotebook(const QString& notebookId) const {
    const QString own = notebookPicture(notebookId);
    if (isFile(own)) {
        return {BackgroundScope::Notebook, own};
    }
    // The fallback is returned without checking that it exists; pictureToShow is the call that
    // checks.
    const QString shared = read(kDefaultKey);
    return {BackgroundScope::Default, isFile(shared) ? shared : fallbackPicture()};
}

QString Backgrounds::forDiary() const {
    const QString diary = read(kDiaryKey);
    return isFile(diary) ? diary : fallbackPicture();
}

QString Backgrounds::pictureToShow(const QString& file) const {
    if (isFile(file)) {
        return file;
    }
    // An empty result means neither the file nor the fallback exists, so nothing can be shown.
    return isFile(fallbackPicture()) ? fallbackPicture() : QString();
}

Status Backgrounds::choose(BackgroundScope scope, const QString& notebookId, const QString& file) const {
    switch (scope) {
    case BackgroundScope::Default:
        return settings_.write(kSection, kDefaultKey, file);
    case BackgroundScope::Diary:
        return settings_.write(kSection, kDiaryKey, file);
    case BackgroundScope::Notebook:
        // Without this check an empty id would write kDefaultKey and overwrite the default picture
        // of every notebook.
        if (notebookId.isEmpty()) {
            return Status::fail(QStringLiteral("No notebook is open, so the picture is kept for none."));
        }
        return settings_.write(kSection, kDefaultKey + notebookId, file);
    }
    // Reached only for a scope value outside the three named ones.
    return {};
}

Status Backgrounds::resetNotebook(const QString& notebookId) const {
    // A stored path counts here even when its file is gone, so a stale entry is removed before the
    // default is touched; an empty id always removes the default.
    if (!notebookPicture(notebookId).isEmpty()) {
        return settings_.remove(kSection, kDefaultKey + notebookId);
    }
    return settings_.remove(kSection, kDefaultKey);
}

Status Backgrounds::resetDiary() const {
    return settings_.remove(kSection, kDiaryKey);
}

Result<QImage> loadBackgroundPicture(const QString& path) {
    if (!isFile(path)) {
        return Result<QImage>::fail(QStringLiteral("The background picture is missing."), path);
    }
    QImageReader reader(path);
    // The content decides, not the extension: a renamed PNG still shows, a text file named .jpg does not.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return Result<QImage>::fail(
            QStringLiteral("The background picture cannot be shown: %1.").arg(reader.errorString()), path);
    }
    // The caller gets the mirrored tile, not the picture as read.
    return mirroredTile(image);
}

double meanLuminance(const QImage& picture) {
    // A null picture scores 0, the darkest value.
    if (picture.isNull()) {
        return 0;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            sum += luminanceOf(line[x]);
        }
    }
    // Dividing by the pixel count gives the mean in 0..1; a picture that is not null always has a
    // positive width and height.
    return sum / (double(image.width()) * image.height());
}

QImage legibleBehindText(const QImage& picture) {
    if (picture.isNull()) {
        return picture;
    }
    // Measured on a small copy: the mean of a large picture is the same, and a wallpaper may be huge.
    const QImage sample = picture.width() * picture.height() > 128 * 128
                              ? picture.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    if (meanLuminance(sample) >= kLeastLuminanceBehindText) {
        return picture;
    }
    // Luminance is not linear in the wash, so the least strength that suffices is searched for.
    double weak = 0;
    double strong = 1;
    for (int step = 0; step < 12; ++step) {
        const double middle = (weak + strong) / 2;
        (meanLuminance(washedOut(sample, middle)) >= kLeastLuminanceBehindText ? strong : weak) = middle;
    }
    // The strength is found on the sample but applied to the full picture, whose mean is taken to
    // match.
    return washedOut(picture, strong);
}

QImage dimmedForDarkLook(const QImage& picture, const QColor& window) {
    if (picture.isNull()) {
        return picture;
    }
    // With a black window colour, a white pixel keeps 18% of its value: 255 × (1 − 0.82) ≈ 46.
    QImage dimmed = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&dimmed);
    painter.setOpacity(kDarkLookCover);
    painter.fillRect(dimmed.rect(), window);
    return dimmed;
}

} // namespace zk
