#include "app/UpdateSide.h"

#include "app/ActionNames.h"
#include "app/MainWindow.h"
#include "common/Dialogs.h"
#include "updater/UpdateLauncher.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>

namespace zk {

UpdateSide::UpdateSide(MainWindow& window)
    : QObject(&window), window_(window),
      launcher_(
          std::make_unique<UpdateLauncher>(window.languagePath(), QCoreApplication::applicationFilePath(),
                                           QString::fromLatin1(MainWindow::VersionText), window.platform())) {
    QAction* update = window.action(actions::AUP);
    update->setEnabled(true);
    connect(update, &QAction::triggered, this, &UpdateSide::checkForUpdate);
    // The window decides at its first show whether a week has passed; the check itself is the update command.
    connect(&window, &MainWindow::updateCheckDue, this, &UpdateSide::runWeeklyCheck);
    // A dropped update package starts the updater in local mode; the files dropped with it are not taken in.
    connect(&window, &MainWindow::filesDropped, this,
            [this](const QStringList& files) { launcher_->openDroppedPackage(files); });
}

UpdateSide::~UpdateSide() = default;

void UpdateSide::checkForUpdate() {
    const Status started = launcher_->checkForUpdate(window_.settingsFile(), window_.windowTitle(),
                                                     QDateTime::currentDateTime());
    if (!started)
        window_.dialogs().showInfo(started.error().text());
}

void UpdateSide::runWeeklyCheck() {
    const Status started = launcher_->checkForUpdate(window_.settingsFile(), window_.windowTitle(),
                                                     QDateTime::currentDateTime());
    if (!started)
        qWarning("%s", qPrintable(started.error().text()));
}

} // namespace zk
