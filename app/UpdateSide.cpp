/*
 * Connects the AUP action to the updater launcher and offers two entry points that start the same
 * check. Both pass the settings, the window's current caption and the present time, and they
 * differ only in how a failure to start is reported. The launcher is made once, with the language
 * path, this program's file path and its version, and lives as long as this object.
 */
#include "app/UpdateSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/ProgramVersion.h"
#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "updater/UpdateLauncher.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>

namespace zk {

UpdateSide::UpdateSide(const ActionSet& actionSet, const QString& languagePath, Platform& platform,
                       const SettingsFile& settings, Dialogs& dialogs, std::function<QString()> windowTitle,
                       QObject* parent)
    : QObject(parent), settings_(settings), dialogs_(dialogs), language_(languagePath),
      windowTitle_(std::move(windowTitle)),
      launcher_(std::make_unique<UpdateLauncher>(languagePath, QCoreApplication::applicationFilePath(),
                                                 QString::fromLatin1(kProgramVersion), platform)) {
    QAction* update = actionSet[actions::AUP];
    // Enabling happens here, so the command is live only once it is connected below.
    update->setEnabled(true);
    connect(update, &QAction::triggered, this, &UpdateSide::checkForUpdate);
}

// Defined here, where UpdateLauncher is complete, so the unique_ptr can delete it.
UpdateSide::~UpdateSide() = default;

void UpdateSide::checkForUpdate() {
    // windowTitle_ is called at each check, so the updater gets the caption the window has at that
    // moment.
    const Status started = launcher_->checkForUpdate(settings_, windowTitle_(), QDateTime::currentDateTime());
    if (!started)
        dialogs_.showInfo(
            failureText(&language_, "UpNoStart", QStringLiteral("更新程序无法启动。"), started.error()));
}

void UpdateSide::runWeeklyCheck() {
    const Status started = launcher_->checkForUpdate(settings_, windowTitle_(), QDateTime::currentDateTime());
    if (!started)
        qWarning("%s", qPrintable(started.error().text()));
}

void UpdateSide::takeDroppedPackage(const QStringList& files) {
    launcher_->openDroppedPackage(files);
}

} // namespace zk
