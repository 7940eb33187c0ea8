#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QComboBox;

namespace zk {

class ActionSet;
class Dialogs;
class EditorArea;
class LanguageText;
class PrintingCommands;
class SettingsFile;
struct MainWindowState;

// What printing works with. Every pointer must outlive the side.
struct PrintSideSetup {
    const ActionSet* actions = nullptr;
    EditorArea* editors = nullptr;
    const QComboBox* sizeBox = nullptr; // `cb_FontSize`: the sizes offered in the page set-up
    MainWindowState* state = nullptr;   // the margins, fonts and print options, kept up to date here
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// Page set-up, printing and the print preview as the main window holds them: the commands IPAGESETUP,
// IPRINT and IPRINTPREVIEW on the active editor window, with the margins and fonts of the settings file.
class PrintSide : public QObject {
    Q_OBJECT

public:
    PrintSide(PrintSideSetup setup, QObject* parent);
    ~PrintSide() override;

    PrintingCommands& commands() const { return *commands_; }

private:
    std::unique_ptr<PrintingCommands> commands_;
};

} // namespace zk
