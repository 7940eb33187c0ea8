#include "capture/handoff/CaptureHandoff.h"

#include "common/PumpMessages.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <utility>

namespace zk {

CaptureHandoff::CaptureHandoff(Platform& platform, QString programDir)
    : platform_(platform), programDir_(std::move(programDir)) {}

QString CaptureHandoff::toolPath() const {
    return QDir(programDir_).filePath(QStringLiteral("Language/") + QLatin1String(toolFileName));
}

int CaptureHandoff::start(CaptureCommand command) {
    const QString tool = toolPath();
    if (!QFileInfo(tool).isFile())
        return 0;
    platform_.KillProcessByName(QLatin1String(toolFileName));

    // The tool grabs the screen as soon as it starts: the menu that chose the command must be gone by then.
    // The window picker and the web page need no clean screen at start.
    switch (command) {
    case CaptureCommand::Rectangle:
    case CaptureCommand::CurrentWindow:
        PumpMessages(20);
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
        break;
    case CaptureCommand::WholeScreen:
        PumpMessages(20);
        break;
    case CaptureCommand::PickedWindow:
    case CaptureCommand::WebPage:
        break;
    }
    return platform_.OpenWithShell(tool, QString::number(static_cast<int>(command)));
}

bool CaptureHandoff::commandForAction(const QString& actionName, CaptureCommand& command) {
    static const std::array<std::pair<const char*, CaptureCommand>, 5> actions{{
        {"cutJX", CaptureCommand::Rectangle},
        {"cutDQWindos", CaptureCommand::CurrentWindow},
        {"cutZM", CaptureCommand::WholeScreen},
        {"cutClssW", CaptureCommand::PickedWindow},
        {"cutWeb", CaptureCommand::WebPage},
    }};
    for (const auto& [name, code] : actions) {
        if (actionName == QLatin1String(name)) {
            command = code;
            return true;
        }
    }
    return false;
}

} // namespace zk
