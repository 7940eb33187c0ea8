#pragma once

#include <QRect>
#include <QSize>

namespace zk {

// The main window takes the work area's width less 200 pixels and a 16:9 height of that width, with the
// division done first so the height is always a multiple of 9.
QSize mainWindowSize(const QSize& workArea);

// The window rectangle of that size centred in the work area.
QRect centredWindowRect(const QRect& workArea);

} // namespace zk
