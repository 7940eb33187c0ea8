#pragma once

#include <optional>

class QWidget;

namespace zk {

// Whether another window hides part of the top-level `window`: a visible window above it in the window
// manager's stacking order whose frame overlaps or touches its frame, windows kept above all others, docks
// and desktops aside. Without a window manager the X server's own order of top-level windows is used. Nothing
// (std::nullopt) on a display that does not tell the order, such as Wayland or the offscreen platform.
std::optional<bool> isWindowCovered(const QWidget& window);

} // namespace zk
