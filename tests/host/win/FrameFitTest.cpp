/*
 * Checks how a frame is scaled and centred in an output, and how output points are mapped back to
 * frame pixels through the resulting rectangle.
 */
#include "host/win/FrameFit.h"

#include <gtest/gtest.h>

namespace QV::host::win {
namespace {

TEST(FrameFit, FrameKeepsItsAspectCentredBetweenBars) {
    struct Case {
        int outputWidth, outputHeight;
        FrameRect expected;
    };
    // For 1920 x 1080 the height is the limit: 1080 * 1024 / 768 = 1440 wide, leaving (1920 -
    // 1440) / 2 = 240 on each side. An empty output gives an empty rectangle.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},     // exact
        {2048, 1536, {0, 0, 2048, 1536}},   // same aspect, larger
        {1920, 1080, {240, 0, 1440, 1080}}, // wide screen: bars left and right
        {1024, 1024, {0, 128, 1024, 768}},  // tall: bars above and below
        {1366, 768, {171, 0, 1024, 768}},   // bars of 171 pixels
        {0, 768, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitFrame(1024, 768, c.outputWidth, c.outputHeight), c.expected)
            << c.outputWidth << " x " << c.outputHeight;
    }
    EXPECT_EQ(fitFrame(0, 768, 1024, 768), FrameRect{});
}

TEST(FrameFit, OutputPointsMapToFramePixelsAndPastTheFrameOverTheBars) {
    const FrameRect shown = fitFrame(1024, 768, 1920, 1080);
    struct Case {
        int x, y, frameX, frameY;
    };
    // Results round down, also below zero: x 0 gives (0 - 240) * 1024 / 1440 = -170.67, so -171,
    // and 1679 gives 1023.29, so 1023.
    const Case cases[] = {
        {240, 0, 0, 0}, {1679, 1079, 1023, 767}, {960, 540, 512, 384}, {0, 0, -171, 0}, {1919, 10, 1193, 7},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        outputToFrame(shown, 1024, 768, &x, &y);
        EXPECT_EQ(x, c.frameX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.frameY) << c.x << "," << c.y;
    }
    // An empty rectangle has no scale to divide by, so the point stays as it was.
    int x = 5, y = 6;
    outputToFrame(FrameRect{}, 1024, 768, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

}  // namespace
}  // namespace QV::host::win
