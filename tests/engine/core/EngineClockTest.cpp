/*
 * Drives EngineClock from a fake system counter and checks the milliseconds it reports. Each test
 * creates its own FakeClock before calling the clock and then expects time to count from zero.
 * Pauses are counted, and time that passes while the count is above zero is left out of now().
 */
#include "engine/core/EngineClock.h"

#include <gtest/gtest.h>

#include "tests/support/FakeClock.h"

using QV::EngineClock;

TEST(EngineClockTest, CountsFromStart) {
    QV::test::FakeClock clock(5000);
    EXPECT_EQ(EngineClock::now(), 0.0);
    clock.advance(250);
    EXPECT_EQ(EngineClock::now(), 250.0);
}

TEST(EngineClockTest, PausesNestAndResumeContinuesWithoutJump) {
    QV::test::FakeClock clock;
    clock.advance(100);
    // Two pauses need two resumes. The 500 ms and the 50 ms after the first resume are both
    // dropped, so the end value is 100 + 10.
    EngineClock::pause();
    EngineClock::pause();
    clock.advance(500);
    EXPECT_EQ(EngineClock::now(), 100.0);
    EngineClock::resume();
    clock.advance(50);
    EXPECT_TRUE(EngineClock::isFrozen());
    EXPECT_EQ(EngineClock::now(), 100.0);
    EngineClock::resume();
    EXPECT_FALSE(EngineClock::isFrozen());
    EXPECT_EQ(EngineClock::now(), 100.0);
    clock.advance(10);
    EXPECT_EQ(EngineClock::now(), 110.0);
}

TEST(EngineClockTest, UnbalancedResumeChangesNothing) {
    QV::test::FakeClock clock;
    clock.advance(100);
    EngineClock::pause();
    clock.advance(40);
    EngineClock::resume();
    clock.advance(60);
    EXPECT_EQ(EngineClock::now(), 160.0);
    // A resume without a pause keeps the count at 0 and must not move the clock.
    EngineClock::resume();
    EXPECT_EQ(EngineClock::pauseCount(), 0);
    EXPECT_EQ(EngineClock::now(), 160.0);
}

TEST(EngineClockTest, PauseAtZeroStillReleases) {
    QV::test::FakeClock clock;
    // The clock reads 0 when it freezes, so a stored time of 0 must not double as the mark for
    // "not paused".
    EngineClock::pause();
    clock.advance(300);
    EngineClock::resume();
    EXPECT_FALSE(EngineClock::isFrozen());
    clock.advance(5);
    EXPECT_EQ(EngineClock::now(), 5.0);
}

TEST(EngineClockTest, KeepsWholeMillisecondsAfterHoursAndAcrossWrap) {
    QV::test::FakeClock clock(0xFFFFFF00u);  // the system counter wraps during play
    // The 32-bit counter wraps after 256 ms. 36000001 is above 2^24, where a float can no longer
    // hold every whole number.
    clock.advance(10u * 3600u * 1000u + 1u);
    EXPECT_EQ(EngineClock::now(), 36000001.0);
    clock.advance(1);
    EXPECT_EQ(EngineClock::now(), 36000002.0);
}
