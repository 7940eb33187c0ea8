#pragma once

#include <QObject>
#include <memory>

namespace zk {

class BackgroundCommands;
class LanguageText;
class LookManager;
class MainWindow;

// The look menu and the background pictures as the main window holds them: the five look items, the border
// option, the background commands, the pictures of the note and diary trees and of the editors, and the
// copies shown behind the bookmark and search trees. The look is applied at construction; what went wrong
// with it is said once the window shows.
class LookSide : public QObject {
    Q_OBJECT

public:
    LookSide(MainWindow& window, const LanguageText& language);
    ~LookSide() override;

    LookManager& looks() const { return *looks_; }
    BackgroundCommands& backgrounds() const { return *backgrounds_; }

private:
    void connectLookMenu();
    void connectBackgrounds();
    void showStartProblem();

    MainWindow& window_;
    std::unique_ptr<LookManager> looks_;
    std::unique_ptr<BackgroundCommands> backgrounds_;
    QString startProblem_;
};

} // namespace zk
