#pragma once

#include "app/ActionName.h"

#include <QIcon>

namespace zk {

// The picture of a command: the desktop's icon for that kind of command where the icon theme has one, else
// a small symbol drawn here, so that every tool button shows a picture and no tool bar runs out of room.
// Commands that never sit on a tool bar get a null icon.
QIcon actionIcon(ActionName action);

// The picture of the edit switch `BJEdit`: its command picture while notes are editable, crossed out while
// they are read-only.
QIcon editSwitchIcon(bool editable);

// The program's own icon: window, task bar and tray.
QIcon programIcon();

} // namespace zk
