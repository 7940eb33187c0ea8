#pragma once

#include <QObject>
#include <memory>

namespace zk {

class MainWindow;
class UpdateLauncher;

// The update command of the main window and the weekly check at the first show, both handing the work to the
// updater program.
class UpdateSide : public QObject {
    Q_OBJECT

public:
    explicit UpdateSide(MainWindow& window);
    ~UpdateSide() override;

    UpdateLauncher& launcher() const { return *launcher_; }

    // The update command AUP; a failure to start the updater is shown naming it.
    void checkForUpdate();

private:
    // The weekly check runs unasked, so a missing updater is only logged.
    void runWeeklyCheck();

    MainWindow& window_;
    std::unique_ptr<UpdateLauncher> launcher_;
};

} // namespace zk
