#include "app/CaptureSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/StatusNotices.h"
#include "capture/handoff/CaptureHandoff.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <memory>

namespace zk {

namespace {

// The tool puts the screen on the clipboard more than once (as taken, then shrunk to the zoom limits): the
// notice waits until the clipboard has held a picture for a moment, and gives up when none comes.
void announceWhenPictureSettles(const StatusNotices& notices, QObject& context) {
    constexpr int settleMs = 800;
    constexpr int giveUpMs = 20000;
    auto* watch = new QObject(&context);
    auto* settled = new QTimer(watch);
    settled->setSingleShot(true);
    settled->setInterval(settleMs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, watch, [settled, clipboard] {
        if (!clipboard->image().isNull())
            settled->start();
    });
    QObject::connect(settled, &QTimer::timeout, watch, [watch, &notices] {
        notices.announce(
            notices.text("CaptureReady", QStringLiteral("截图已放到剪贴板上：在笔记中按 Ctrl+V 粘贴")));
        watch->deleteLater();
    });
    QTimer::singleShot(giveUpMs, watch, &QObject::deleteLater);
}

} // namespace

void connectCaptureCommands(const ActionSet& actionSet, Platform& platform, const QString& programDir,
                            const StatusNotices& notices, QObject& context) {
    const auto handoff = std::make_shared<CaptureHandoff>(platform, programDir);
    for (const ActionName name :
         {actions::cutJX, actions::cutDQWindos, actions::cutZM, actions::cutClssW, actions::cutWeb}) {
        CaptureCommand command{};
        const bool known = CaptureHandoff::commandForAction(name.objectName(), command);
        Q_ASSERT(known);
        QAction* capture = actionSet[name];
        capture->setEnabled(true);
        QObject::connect(capture, &QAction::triggered, &context, [handoff, command, &notices, &context] {
            if (handoff->start(command) > 32 && command == CaptureCommand::WholeScreen)
                announceWhenPictureSettles(notices, context);
        });
    }
}

} // namespace zk
