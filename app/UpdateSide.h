#pragma once

#include "common/LanguageText.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zk {

class ActionSet;
class Dialogs;
class Platform;
class SettingsFile;
class UpdateLauncher;

// The update command of the main window and the weekly check at the first show, both handing the work to the
// updater program.
class UpdateSide : public QObject {
    Q_OBJECT

public:
    // `windowTitle` gives the main window's caption, which the updater shows.
    UpdateSide(const ActionSet& actionSet, const QString& languagePath, Platform& platform,
               const SettingsFile& settings, Dialogs& dialogs, std::function<QString()> windowTitle,
               QObject* parent);
    ~UpdateSide() override;

    UpdateLauncher& launcher() const { return *launcher_; }

    // The update command AUP; a failure to start the updater is shown naming it.
    void checkForUpdate();
    // The weekly check runs unasked, so a missing updater is only logged.
    void runWeeklyCheck();
    // A dropped update package starts the updater in local mode; the files dropped with it are not taken in.
    void takeDroppedPackage(const QStringList& files);

private:
    const SettingsFile& settings_;
    Dialogs& dialogs_;
    LanguageText language_;
    std::function<QString()> windowTitle_;
    std::unique_ptr<UpdateLauncher> launcher_;
};

} // namespace zk
