#pragma once

namespace zk {

class MainWindow;

// Connects the five capture commands (Tools menu and tray menu share the actions) to the capture tool.
void connectCaptureCommands(MainWindow& window);

} // namespace zk
