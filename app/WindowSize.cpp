/*
 * Sizes the main window from the screen's work area and centres it there.
 */
#include "app/WindowSize.h"

#include <algorithm>

namespace zk {

QSize mainWindowSize(const QSize& workArea) {
    const int width = std::max(workArea.width() - 200, 1);
    // Example: a work area 1920 wide gives width 1720; 1720 / 16 = 107, and 107 × 9 = 963.
    const int height = std::max((width / 16) * 9, 1);
    return {width, height};
}

QRect centredWindowRect(const QRect& workArea) {
    QRect rect(QPoint(), mainWindowSize(workArea.size()));
    rect.moveCenter(workArea.center());
    return rect;
}

} // namespace zk
