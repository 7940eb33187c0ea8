/*
 * Tests CaptureSettings read from INI text or a file, and the picture size that deliveredSize
 * gives under the width and height limits. fromText parses inline text with IniDocument and then
 * CaptureSettings::fromIni, so each test states its file contents directly. The defaults come back
 * for a missing file and for each key that has the wrong type or an out-of-range value.
 */
#include "capture/model/CaptureSettings.h"

#include "capture/model/PictureScaling.h"
#include "common/IniDocument.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zk {
namespace {

CaptureSettings fromText(const char* text) {
    return CaptureSettings::fromIni(IniDocument::fromText(text));
}

TEST(CaptureSettingsTest, MissingFileGivesDefaults) {
    QTemporaryDir dir;
    // The temporary folder is empty, so the settings file does not exist.
    const auto settings = CaptureSettings::load(dir.filePath(QStringLiteral("Capvane2ZR.ini")));
    EXPECT_EQ(settings.borderColour, 255);
    EXPECT_EQ(settings.borderWidth, 1);
    EXPECT_EQ(settings.lineType, 1);
    EXPECT_EQ(settings.fillColour, CaptureSettings::buttonFace);
    // fills() is false while the fill colour is the default buttonFace, and true once CS sets a
    // colour.
    EXPECT_FALSE(settings.fills());
    EXPECT_TRUE(settings.soundPrompt);
    EXPECT_FALSE(settings.limitWidth);
    EXPECT_FALSE(settings.limitHeight);
    EXPECT_EQ(settings.widthLimit, 560);
    EXPECT_EQ(settings.heightLimit, 350);
}

TEST(CaptureSettingsTest, ReadsEveryKey) {
    // wav=1 turns the sound prompt off.
    const auto settings = fromText("[set]\nwav=1\n[lin]\nW=4\nC=65280\nT=6\nCS=16711680\n"
                                   "[AutoZoom]\nWB=1\nHB=1\nW=800\nH=600\n");
    EXPECT_FALSE(settings.soundPrompt);
    EXPECT_EQ(settings.borderWidth, 4);
    EXPECT_EQ(settings.borderColour, 65280);
    EXPECT_EQ(settings.lineType, 6);
    EXPECT_EQ(settings.fillColour, 16711680);
    EXPECT_TRUE(settings.fills());
    EXPECT_TRUE(settings.limitWidth);
    EXPECT_TRUE(settings.limitHeight);
    EXPECT_EQ(settings.widthLimit, 800);
    EXPECT_EQ(settings.heightLimit, 600);
}

TEST(CaptureSettingsTest, WrongTypesAndOutOfRangeValuesKeepDefaults) {
    // An empty wav, the text values "red" and "yes", and the numbers W=11, T=7, CS=-1, HB=2, W=0
    // and H=-5 are each rejected.
    const auto settings = fromText("[set]\nwav=\n[lin]\nW=11\nC=red\nT=7\nCS=-1\n"
                                   "[AutoZoom]\nWB=yes\nHB=2\nW=0\nH=-5\n");
    EXPECT_TRUE(settings.soundPrompt);
    EXPECT_EQ(settings.borderWidth, 1);
    EXPECT_EQ(settings.borderColour, 255);
    EXPECT_EQ(settings.lineType, 1);
    EXPECT_EQ(settings.fillColour, CaptureSettings::buttonFace);
    EXPECT_FALSE(settings.limitWidth);
    EXPECT_FALSE(settings.limitHeight);
    EXPECT_EQ(settings.widthLimit, 560);
    EXPECT_EQ(settings.heightLimit, 350);
    // A line type beyond the range of int keeps the default of 1.
    EXPECT_EQ(fromText("[lin]\nW=-1\nT=99999999999\n").lineType, 1);
    // A border width of 0 is accepted, while 11 and -1 are not.
    EXPECT_EQ(fromText("[lin]\nW=0\n").borderWidth, 0);
}

TEST(CaptureSettingsTest, SettingsFileLiesBesideTheProgram) {
    EXPECT_EQ(CaptureSettings::pathBeside(QStringLiteral("/opt/zk/Language/Capvane2ZR.cmd")),
              QStringLiteral("/opt/zk/Language/Capvane2ZR.ini"));
}

struct ScalingCase {
    bool limitWidth;
    bool limitHeight;
    QSize in;
    QSize out;
};

TEST(PictureScalingTest, FollowsTheLimitRules) {
    // Default limits are 560 wide and 350 high, and the ratio is kept. For example, a width limit
    // on 1000x800 gives 560 by 800*560/1000 = 448. A height limit on 1000x800 gives 1000*350/800 =
    // 437.5, shown as 438. With both limits, 1200x900 at width 560 would be 420 high, so height
    // wins: 1200*350/900 ≈ 467 by 350. Pictures already inside their limits keep their size.
    const ScalingCase cases[] = {
        {false, true, {1000, 800}, {438, 350}},     {true, false, {1000, 800}, {560, 448}},
        {true, true, {1200, 900}, {467, 350}},      {true, true, {500, 300}, {500, 300}},
        {false, false, {5000, 4000}, {5000, 4000}}, {true, false, {560, 2000}, {560, 2000}},
        {false, true, {100000, 7}, {100000, 7}},    {true, true, {100000, 100000}, {350, 350}},
    };
    for (const auto& c : cases) {
        CaptureSettings settings;
        settings.limitWidth = c.limitWidth;
        settings.limitHeight = c.limitHeight;
        EXPECT_EQ(deliveredSize(c.in, settings), c.out) << c.in.width() << "x" << c.in.height();
    }
}

} // namespace
} // namespace zk
