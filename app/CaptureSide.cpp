#include "app/CaptureSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "capture/handoff/CaptureHandoff.h"

#include <QAction>
#include <memory>

namespace zk {

void connectCaptureCommands(const ActionSet& actionSet, Platform& platform, const QString& programDir,
                            QObject& context) {
    const auto handoff = std::make_shared<CaptureHandoff>(platform, programDir);
    const std::pair<ActionName, CaptureCommand> commands[] = {
        {actions::cutJX, CaptureCommand::Rectangle},   {actions::cutDQWindos, CaptureCommand::CurrentWindow},
        {actions::cutZM, CaptureCommand::WholeScreen}, {actions::cutClssW, CaptureCommand::PickedWindow},
        {actions::cutWeb, CaptureCommand::WebPage},
    };
    for (const auto& [name, command] : commands) {
        QAction* capture = actionSet[name];
        capture->setEnabled(true);
        QObject::connect(capture, &QAction::triggered, &context,
                         [handoff, command] { handoff->start(command); });
    }
}

} // namespace zk
