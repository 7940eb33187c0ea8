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
    for (const ActionName name :
         {actions::cutJX, actions::cutDQWindos, actions::cutZM, actions::cutClssW, actions::cutWeb}) {
        CaptureCommand command{};
        const bool known = CaptureHandoff::commandForAction(name.objectName(), command);
        Q_ASSERT(known);
        QAction* capture = actionSet[name];
        capture->setEnabled(true);
        QObject::connect(capture, &QAction::triggered, &context,
                         [handoff, command] { handoff->start(command); });
    }
}

} // namespace zk
