#pragma once

#include "app/ActionName.h"

#include <QIcon>

namespace zk {

// The picture of a command: one outline of the freedesktop symbolic set where an icon theme is installed,
// else a small symbol drawn here; both are painted in the text colour of the look in use.
// Commands that never sit on a tool bar get a null icon.
QIcon actionIcon(ActionName action);

// The picture of the edit switch `BJEdit`: its command picture while notes are editable, crossed out while
// they are read-only.
QIcon editSwitchIcon(bool editable);

// The program's own icon: window, task bar and tray.
QIcon programIcon();

} // namespace zk
