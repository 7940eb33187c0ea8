#pragma once

#include <QIcon>
#include <QString>

namespace zk {

// The picture of a command, drawn for this program (app/icons). A command with an on/off picture (edit mode,
// window mode) carries both states in one icon. Commands without a picture get a null icon.
QIcon actionIcon(const QString& actionName);

// The program's own icon: window, task bar and tray.
QIcon programIcon();

} // namespace zk
