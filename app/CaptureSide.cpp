#include "app/CaptureSide.h"

#include "app/ActionNames.h"
#include "app/MainWindow.h"
#include "capture/handoff/CaptureHandoff.h"

#include <QAction>
#include <memory>

namespace zk {

void connectCaptureCommands(MainWindow& window) {
    const auto handoff = std::make_shared<CaptureHandoff>(window.platform(), window.paths().programDir());
    const std::pair<ActionName, CaptureCommand> commands[] = {
        {actions::cutJX, CaptureCommand::Rectangle},   {actions::cutDQWindos, CaptureCommand::CurrentWindow},
        {actions::cutZM, CaptureCommand::WholeScreen}, {actions::cutClssW, CaptureCommand::PickedWindow},
        {actions::cutWeb, CaptureCommand::WebPage},
    };
    for (const auto& [name, command] : commands) {
        QAction* capture = window.action(name);
        capture->setEnabled(true);
        QObject::connect(capture, &QAction::triggered, &window,
                         [handoff, command] { handoff->start(command); });
    }
}

} // namespace zk
