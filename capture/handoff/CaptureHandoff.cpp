#include "capture/handoff/CaptureHandoff.h"

#include "common/PumpMessages.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace zk {

namespace {

// An ended tool holds its lock until it is fully gone, which takes a while on a busy machine; a new tool
// started before then would take itself for a second copy and end at once. Gives up after a few seconds.
void waitUntilToolLockFree(Platform& platform) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        InstanceLock lock(QLatin1String(CaptureHandoff::toolLockName), platform);
        if (lock.tryLock())
            return;
        pumpMessages(1);
    }
}

} // namespace

CaptureHandoff::CaptureHandoff(Platform& platform, QString programDir)
    : platform_(platform), programDir_(std::move(programDir)) {}

QString CaptureHandoff::toolPath() const {
    return QDir(programDir_).filePath(QStringLiteral("Language/") + QLatin1String(toolFileName));
}

int CaptureHandoff::start(CaptureCommand command) {
    const QString tool = toolPath();
    if (!QFileInfo(tool).isFile())
        return 0;
    if (platform_.killProcessByName(QLatin1String(toolFileName)))
        waitUntilToolLockFree(platform_);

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
