#pragma once

#include <QString>

class QDialog;

namespace zk {

// The width a window needs so the frame shows `title` whole beside its buttons.
int titleRoom(const QString& title);

// Widens `dialog` to its title's room: a short message must not cut the program's name in the title bar.
void makeRoomForTitle(QDialog& dialog);

} // namespace zk
