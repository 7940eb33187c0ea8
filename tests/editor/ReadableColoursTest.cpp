#include "editor/ReadableColours.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

const QColor kDarkPage(0x1b, 0x1f, 0x23);
const QColor kLightText(0xe6, 0xeb, 0xf0);

struct Case {
    const char* name;
    QColor stored;
    QColor behind;
    bool kept;    // the stored colour is drawn as it is
    bool sameHue; // a changed colour keeps its hue
};

// Whatever is stored, the colour drawn reads at 4.5:1 on what is behind it; a colour that reads already is
// kept, and a shifted one keeps its hue.
TEST(ReadableColours, DrawnColourReadsAndKeepsItsHue) {
    const Case cases[] = {
        {"black on the dark page", Qt::black, kDarkPage, false, false},
        {"near-black on the dark page", QColor(0x20, 0x20, 0x20), kDarkPage, false, false},
        {"red on the dark page", QColor(255, 0, 0), kDarkPage, false, true},
        {"navy on the dark page", QColor(0, 0, 128), kDarkPage, false, true},
        {"black on a yellow highlight", Qt::black, QColor(255, 255, 0), true, false},
        {"light text on a yellow highlight", kLightText, QColor(255, 255, 0), false, false},
        {"navy on white paper", QColor(0, 0, 128), Qt::white, true, false},
        {"any colour on mid grey", QColor(0x80, 0x80, 0xff), QColor(0x77, 0x77, 0x77), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor shown = readableColour(c.stored, c.behind, kLightText);
        EXPECT_GE(contrastRatio(shown, c.behind), kReadableContrast) << shown.name().toStdString();
        EXPECT_EQ(shown == c.stored, c.kept);
        if (c.sameHue) {
            EXPECT_NEAR(shown.toHsl().hslHue(), c.stored.toHsl().hslHue(), 2);
        }
    }
    EXPECT_EQ(readableColour(Qt::black, kDarkPage, kLightText), kLightText);
}

TEST(ReadableColours, ContrastRatiosFollowTheUsualScale) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::red, Qt::red), 1.0);
}

} // namespace
} // namespace zk
