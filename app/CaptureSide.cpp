#include "app/CaptureSide.h"

#include "app/MainWindow.h"
#include "capture/handoff/CaptureHandoff.h"

#include <QAction>
#include <memory>

namespace zk {

void connectCaptureCommands(MainWindow& window) {
    const auto handoff = std::make_shared<CaptureHandoff>(window.platform(), window.paths().programDir());
    for (const QString& name : CaptureHandoff::actionNames()) {
        CaptureCommand command{};
        if (!CaptureHandoff::commandForAction(name, command))
            continue;
        QAction* capture = window.action(name);
        capture->setEnabled(true);
        QObject::connect(capture, &QAction::triggered, &window,
                         [handoff, command] { handoff->start(command); });
    }
}

} // namespace zk
