/*
 * Checks that the main window takes the work width less 200 pixels, with a height of that width
 * divided by 16 and then times 9, and that the window sits centred in a work area offset from the
 * screen origin.
 */
#include "app/WindowSize.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(WindowSizeTest, WidthLeavesTwoHundredPixelsAndHeightIsNineSixteenths) {
    const struct {
        int workWidth;
        QSize expected;
    } cases[] = {
        {1640, {1440, 810}},
        {1000, {800, 450}},
        // The division comes first: 1010 / 16 = 63, so the height is 567, not 1010 * 9 / 16 = 568.
        {1210, {1010, 567}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainWindowSize(QSize(c.workWidth, 900)), c.expected) << c.workWidth;
}

TEST(WindowSizeTest, WindowIsCentredInTheWorkArea) {
    // The offset of 100 by 30 checks that the rectangle is placed relative to the work area's
    // corner and not the screen's.
    const QRect workArea(100, 30, 1640, 1000);
    const QRect rect = centredWindowRect(workArea);
    EXPECT_EQ(rect.size(), QSize(1440, 810));
    EXPECT_EQ(rect.center(), workArea.center());
}

} // namespace
} // namespace zk
