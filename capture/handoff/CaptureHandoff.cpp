#include "capture/handoff/CaptureHandoff.h"

#include "common/PumpMessages.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    platform_.killProcessByName(QLatin1String(toolFileName));

    // The tool grabs the screen as soon as it starts: the menu that chose the command must be gone by then.
    // The window picker and the web page need no clean screen at start.
    switch (command) {
    case CaptureCommand::Rectangle:
    case CaptureCommand::CurrentWindow:
        pumpMessages(20);
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
        break;
    case CaptureCommand::WholeScreen:
        pumpMessages(20);
        break;
    case CaptureCommand::PickedWindow:
    case CaptureCommand::WebPage:
        break;
    }
    return platform_.openWithShell(tool, QString::number(static_cast<int>(command)));
}

namespace {

// Listed in menu order; the position gives the capture code.
const char* const captureActions[] = {"cutJX", "cutDQWindos", "cutZM", "cutClssW", "cutWeb"};

} // namespace

QStringList CaptureHandoff::actionNames() {
    QStringList names;
    for (const char* name : captureActions)
        names << QLatin1String(name);
    return names;
}

bool CaptureHandoff::commandForAction(const QString& actionName, CaptureCommand& command) {
    const int index = actionNames().indexOf(actionName);
    if (index < 0)
        return false;
    command = static_cast<CaptureCommand>(index + 1);
    return true;
}

} // namespace zk
