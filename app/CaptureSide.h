#pragma once

class QObject;
class QString;

namespace zk {

class ActionSet;
class Platform;

// Connects the five capture commands (Tools menu and tray menu share the actions) to the capture tool of the
// program folder; `context` ends the connections.
void connectCaptureCommands(const ActionSet& actionSet, Platform& platform, const QString& programDir,
                            QObject& context);

} // namespace zk
