#include "engine/core/FrameClock.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeClock.h"

namespace QV::test {
namespace {

// The fake clock stands for real time; the frame clock goes over it.
class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::install();
        EngineClock::start();
    }
    void TearDown() override { FrameClock::remove(); }

    // The engine time after each of n frames.
    std::vector<double> engineTimes(int frames, uint32_t realMsPerFrame) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            real.advance(realMsPerFrame);
            FrameClock::nextFrame();
            times.push_back(EngineClock::now());
        }
        return times;
    }

    FakeClock real{5000};
};

TEST_F(FrameClockTest, TimeMovesByWholeFramesHoweverLongTheyReallyTake) {
    EXPECT_EQ(engineTimes(3, 1), (std::vector<double>{16.0, 32.0, 48.0}));
    // A frame that takes seconds (a location loading, a busy machine) is still one frame.
    EXPECT_EQ(engineTimes(2, 2500), (std::vector<double>{64.0, 80.0}));
    real.advance(100);
    EXPECT_EQ(EngineClock::now(), 80.0) << "between frames the time stands still";
    EXPECT_EQ(FrameClock::frames(), 5u);
}

TEST_F(FrameClockTest, APauseOfAnyLengthLeavesTheSameStepsAfterIt) {
    // However many frames a pause lasts (a clip waiting for its decoder), the
    // engine goes on from where it stopped in the same steps.
    for (int pausedFrames : {1, 2, 3, 7}) {
        FrameClock::install();
        EngineClock::start();
        engineTimes(2, 16);
        EngineClock::pause();
        engineTimes(pausedFrames, 16);
        EngineClock::resume();
        EXPECT_EQ(engineTimes(3, 16), (std::vector<double>{48.0, 64.0, 80.0})) << pausedFrames;
    }
}

TEST_F(FrameClockTest, PacingComparesFrameTimeWithTheRealTimeSinceInstall) {
    EXPECT_EQ(FrameClock::aheadOfRealTime(), 0u);
    engineTimes(10, 4);  // 160 ms of frames in 40 ms
    EXPECT_EQ(FrameClock::aheadOfRealTime(), 120u);
    real.advance(500);  // the machine fell behind
    EXPECT_EQ(FrameClock::aheadOfRealTime(), 0u);
}

TEST_F(FrameClockTest, RemovingGivesTheRealTimeBack) {
    engineTimes(4, 1);
    FrameClock::install();  // again: from frame 0, over the same real time
    EXPECT_EQ(FrameClock::now(), 0u);
    FrameClock::remove();
    EXPECT_FALSE(FrameClock::isInstalled());
    EXPECT_EQ(systemMilliseconds(), real.now());
    FrameClock::remove();  // not installed: nothing to give back
    EXPECT_EQ(systemMilliseconds(), real.now());
    EXPECT_EQ(FrameClock::aheadOfRealTime(), 0u);
}

}  // namespace
}  // namespace QV::test
