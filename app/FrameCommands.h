#pragma once

#include "app/ActionName.h"

#include <QObject>

namespace zk {

class MainWindow;
class Status;

// The handlers of the frame's own commands: exit, stay on top, the save question and window-mode switches,
// window mode, arranging the editor windows, start with the system, the read-me, the maker's help and home
// pages and the banner link.
class FrameCommands : public QObject {
    Q_OBJECT

public:
    explicit FrameCommands(MainWindow& window);

    void setStayOnTop(bool checked);
    void ShowSaveClick(bool checked);
    void setMultipleWindows(bool checked);
    void cascadeEditors();
    void tileEditors();
    void Windows1Click(bool checked);
    void openReadme();
    void openHelp();
    void openHomePage();
    void FadeTextClick(const QString& target);

private:
    void connectAction(ActionName name, void (FrameCommands::*handler)());
    void connectToggle(ActionName name, void (FrameCommands::*handler)(bool));
    void report(const Status& status);
    void openWithShell(const QString& file);

    MainWindow& window_;
};

} // namespace zk
