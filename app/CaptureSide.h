#pragma once

namespace zk {

class TZelkorNoteM;

// Connects the five capture commands (Tools menu and tray menu share the actions) to the capture tool.
void connectCaptureCommands(TZelkorNoteM& window);

} // namespace zk
