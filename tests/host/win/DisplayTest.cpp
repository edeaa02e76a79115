/*
 * Checks the desktop size, the work area and the list of display modes for the fixture's window,
 * then what the same queries answer while SDL video is closed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/win/Display.h"
#include "tests/host/win/WindowFixture.h"

namespace QV::test {
namespace {

using namespace QV::host::win;

using DisplayTest = WindowFixture;

// The display-less driver stands for a 1024 x 768 desktop with nothing taken by panels.
TEST_F(DisplayTest, ScreenAndWorkAreaSizesOfTheDisplay) {
    ScreenSize screen = screenSize(window->displayIndex());
    ScreenSize work = workAreaSize(window->displayIndex());
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    EXPECT_EQ(work.width, 1024);
    EXPECT_EQ(work.height, 768);
}

TEST_F(DisplayTest, TheScaledFullScreenModeIsAlwaysOfferedOnce) {
    std::vector<DisplayMode> modes = displayModes(window->displayIndex());
    // Exactly one, so a mode added twice fails as well as a missing one.
    EXPECT_EQ(std::count(modes.begin(), modes.end(), kScaledFullScreenMode), 1);
    for (const DisplayMode& m : modes) {
        EXPECT_GT(m.width, 0);
        EXPECT_GT(m.height, 0);
    }
    EXPECT_TRUE(hasDisplayMode(1024, 768, 32));
    // Width, height and depth must match together; one differing value is enough for a no.
    EXPECT_FALSE(hasDisplayMode(1024, 768, 16));
    EXPECT_FALSE(hasDisplayMode(1025, 768, 32));
}

TEST(DisplayWithoutVideo, SizesAreZeroWhenTheVideoSystemIsClosed) {
    // The zero sizes hold only while video is closed, so an open video system skips the test.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video is open";
    EXPECT_EQ(screenSize().width, 0);
    EXPECT_EQ(workAreaSize().height, 0);
    EXPECT_TRUE(hasDisplayMode(1024, 768, 32));
}

}  // namespace
}  // namespace QV::test
