#include "app/UpdaterReplacement.h"

#include "common/AppPaths.h"
#include "platform/FileSync.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace zk {

namespace {

const QString updaterFile = QStringLiteral("TesmarSoftUp.cmd");

} // namespace

Status replaceWaitingUpdater(const AppPaths& paths) {
    const QString waiting = paths.languageDir() + QStringLiteral("Upgrade/") + updaterFile;
    const QFileInfo info(waiting);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return Status::fail(QStringLiteral("The waiting updater is not a file and was left in place."),
                            waiting);
    // A waiting updater only ever replaces one in place: without an old one the installation is not one the
    // package was made for, and the new file stays where the package put it.
    const QString target = paths.languageDir() + updaterFile;
    if (!QFileInfo::exists(target))
        return {};
    // rename() replaces the target atomically; deleting the old file first would leave no updater at all
    // when the move then fails.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(waiting).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        return Status::fail(QStringLiteral("The new updater could not be moved into place: %1.")
                                .arg(QString::fromStdString(error.message())),
                            waiting);
    return syncFolderOf(target);
}

} // namespace zk
