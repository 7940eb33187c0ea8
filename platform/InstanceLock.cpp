#include "platform/InstanceLock.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

namespace zk {

QString safeFileName(const QString& name) {
    // '.' and '~' are encoded too, so that no name becomes "..", a hidden file or a home-folder shorthand.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), QByteArrayLiteral(".~")));
}

InstanceLock::InstanceLock(const QString& name, Platform& platform)
    : path_(platform.runtimeFolder() + QLatin1Char('/') + safeFileName(name) + QStringLiteral(".lock")) {
    file_ = std::make_unique<QLockFile>(path_);
    // A lock is stale only when its holder is gone; a copy that has run for hours still holds it.
    file_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock() {
    if (file_->isLocked())
        return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return file_->tryLock(0);
}

bool InstanceLock::isLocked() const {
    return file_->isLocked();
}

QString InstanceLock::filePath() const {
    return path_;
}

} // namespace zk
