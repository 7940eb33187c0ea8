#pragma once

class QObject;
class QString;

namespace zk {

class ActionSet;
class Platform;
class StatusNotices;

// Connects the five capture commands (Tools menu and tray menu share the actions) to the capture tool of the
// program folder; `context` ends the connections. The whole-screen capture shows nothing of its own, so
// `notices` says when its picture is ready on the clipboard.
void connectCaptureCommands(const ActionSet& actionSet, Platform& platform, const QString& programDir,
                            const StatusNotices& notices, QObject& context);

} // namespace zk
