#pragma once

class QMainWindow;

namespace zk {

class ActionSet;

// Builds the main menu `MainMenu` and the pop-up menus of the main window from their designed layouts. Menus
// are children of the window named as designed, so they can be found with findChild<QMenu*>(name).
void buildMenus(QMainWindow& window, const ActionSet& actions);

} // namespace zk
