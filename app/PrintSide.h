#pragma once

#include <QObject>
#include <memory>

namespace zk {

class LanguageText;
class PrintingCommands;
class MainWindow;

// Page set-up, printing and the print preview as the main window holds them: the commands IPAGESETUP,
// IPRINT and IPRINTPREVIEW on the active editor window, with the margins and fonts of the settings file.
class PrintSide : public QObject {
    Q_OBJECT

public:
    PrintSide(MainWindow& window, const LanguageText& language);
    ~PrintSide() override;

    PrintingCommands& commands() const { return *commands_; }

private:
    std::unique_ptr<PrintingCommands> commands_;
};

} // namespace zk
