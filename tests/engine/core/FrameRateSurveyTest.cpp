#include <gtest/gtest.h>

#include "engine/core/EngineClock.h"
#include "engine/media/SurveyTracker.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using namespace QV::SurveyTracker;

namespace {

// Whatever the survey switch says, the frame adds the frame rate at the first
// second boundary more than 15 s after the last one it added.
TEST(FrameRateSurvey, TheFrameAddsTheRateEveryFifteenSeconds) {
    reset();
    {
        test::FrameDriver driver;
        // With 100 ms frames, each counted second closes after 1100 ms with 11 frames.
        while (EngineClock::now() < 15300.0) driver.frame(100);
        EXPECT_EQ(itemCount(), 0);
        driver.frame(100);  // 15400: the first boundary past 15 s
        ASSERT_EQ(itemCount(), 1);
        while (EngineClock::now() < 30700.0) driver.frame(100);
        EXPECT_EQ(itemCount(), 1);
        driver.frame(100);  // 30800: the first boundary more than 15 s after 15400
        ASSERT_EQ(itemCount(), 2);
    }
    std::string json;
    for (const auto& item : items()) item->write(json);
    EXPECT_EQ(json, R"({"i":"6","t":"15400","f":"11"},{"i":"6","t":"30800","f":"11"})");
    reset();
}

}  // namespace
