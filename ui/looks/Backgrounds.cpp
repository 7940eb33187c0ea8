#include "ui/looks/Backgrounds.h"

#include "common/SettingsFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace zk {

namespace {

const QString kSection = QStringLiteral("JM");
const QString kDefaultKey = QStringLiteral("BJ");
const QString kDiaryKey = QStringLiteral("BJrj");

bool IsFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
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
    return notebookId.isEmpty() ? QString() : read(kDefaultKey + notebookId);
}

BackgroundChoice Backgrounds::forNotebook(const QString& notebookId) const {
    const QString own = notebookPicture(notebookId);
    if (IsFile(own)) {
        return {BackgroundScope::Notebook, own};
    }
    const QString shared = read(kDefaultKey);
    return {BackgroundScope::Default, IsFile(shared) ? shared : fallbackPicture()};
}

QString Backgrounds::forDiary() const {
    const QString diary = read(kDiaryKey);
    return IsFile(diary) ? diary : fallbackPicture();
}

QString Backgrounds::pictureToShow(const QString& file) const {
    if (IsFile(file)) {
        return file;
    }
    return IsFile(fallbackPicture()) ? fallbackPicture() : QString();
}

Status Backgrounds::choose(BackgroundScope scope, const QString& notebookId, const QString& file) const {
    switch (scope) {
    case BackgroundScope::Default:
        return settings_.write(kSection, kDefaultKey, file);
    case BackgroundScope::Diary:
        return settings_.write(kSection, kDiaryKey, file);
    case BackgroundScope::Notebook:
        if (notebookId.isEmpty()) {
            return Status::fail(QStringLiteral("No notebook is open, so the picture is kept for none."));
        }
        return settings_.write(kSection, kDefaultKey + notebookId, file);
    }
    return {};
}

Status Backgrounds::resetNotebook(const QString& notebookId) const {
    if (!notebookPicture(notebookId).isEmpty()) {
        return settings_.remove(kSection, kDefaultKey + notebookId);
    }
    return settings_.remove(kSection, kDefaultKey);
}

Status Backgrounds::resetDiary() const {
    return settings_.remove(kSection, kDiaryKey);
}

Result<QImage> LoadBackgroundPicture(const QString& path) {
    if (!IsFile(path)) {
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
    return image;
}

} // namespace zk
