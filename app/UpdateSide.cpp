#include "app/UpdateSide.h"

#include "app/ZelkorNoteM.h"
#include "common/Dialogs.h"
#include "updater/UpdateLauncher.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>

namespace zk {

UpdateSide::UpdateSide(TZelkorNoteM& window)
    : QObject(&window), window_(window),
      launcher_(std::make_unique<UpdateLauncher>(
          window.languagePath(), QCoreApplication::applicationFilePath(),
          QString::fromLatin1(TZelkorNoteM::VersionText), window.platform())) {
    QAction* update = window.action(QStringLiteral("AUP"));
    update->setEnabled(true);
    connect(update, &QAction::triggered, this, &UpdateSide::AUPExecute);
    // The window decides at its first show whether a week has passed; the check itself is the update command.
    connect(&window, &TZelkorNoteM::updateCheckDue, this, &UpdateSide::runWeeklyCheck);
    // A dropped update package starts the updater in local mode; the files dropped with it are not taken in.
    connect(&window, &TZelkorNoteM::filesDropped, this,
            [this](const QStringList& files) { launcher_->openDroppedPackage(files); });
}

UpdateSide::~UpdateSide() = default;

void UpdateSide::AUPExecute() {
    const Status started =
        launcher_->AUPExecute(window_.settingsFile(), window_.windowTitle(), QDateTime::currentDateTime());
    if (!started)
        window_.dialogs().ShowInfo(started.error().text());
}

void UpdateSide::runWeeklyCheck() {
    const Status started =
        launcher_->AUPExecute(window_.settingsFile(), window_.windowTitle(), QDateTime::currentDateTime());
    if (!started)
        qWarning("%s", qPrintable(started.error().text()));
}

} // namespace zk
