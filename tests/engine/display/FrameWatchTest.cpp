#include <gtest/gtest.h>

#include <cstdint>

#include "engine/display/FrameWatch.h"
#include "engine/display/Timeline.h"

using namespace QV;

namespace {

// A looping clip of 30 frames played from frame 0 until it has come round to
// its start twice: whatever the length of the updates, frame 28 and the last
// frame were each passed twice, and every pass fires once.
TEST(FrameWatchTest, AFrameFiresOncePerPassWhateverTheUpdatesSkip) {
    for (float ms : {10.0f, 33.333332f, 40.0f, 100.0f, 250.0f, 900.0f}) {
        SCOPED_TRACE(ms);
        Timeline clip;
        clip.frameCount = 30;
        FrameWatch rest;
        FrameWatch last;
        int restFired = 0, lastFired = 0, rounds = 0;
        uint32_t before = clip.currentFrame;
        for (int i = 0; i < 1000 && rounds < 2; ++i) {
            clip.update(ms);
            if (clip.currentFrame < before) ++rounds;
            before = clip.currentFrame;
            restFired += rest.reached(&clip, 28) ? 1 : 0;
            lastFired += last.reached(&clip, 29) ? 1 : 0;
        }
        EXPECT_EQ(rounds, 2);
        EXPECT_EQ(restFired, 2);
        EXPECT_EQ(lastFired, 2);
    }
}

TEST(FrameWatchTest, OneLookAnswersForEveryFrameItCovers) {
    Timeline clip;
    clip.frameCount = 30;
    FrameWatch watch;
    clip.gotoAndPlay(1u);
    clip.update(100.0f);  // steps to 2 and 3
    watch.look(&clip);
    // The first look covers the clip from its start.
    for (uint32_t f : {0u, 1u, 2u, 3u}) EXPECT_TRUE(watch.passed(f)) << f;
    EXPECT_FALSE(watch.passed(4));
    clip.update(100.0f);  // 4 and 5
    watch.look(&clip);
    EXPECT_FALSE(watch.passed(3));
    for (uint32_t f : {4u, 5u}) EXPECT_TRUE(watch.passed(f)) << f;
    EXPECT_FALSE(watch.passed(6));
    // Round the end: 27 to 1.
    clip.gotoAndPlay(27u);
    watch.restart(27);
    clip.update(150.0f);
    watch.look(&clip);
    ASSERT_EQ(clip.currentFrame, 0u);
    for (uint32_t f : {28u, 29u, 0u}) EXPECT_TRUE(watch.passed(f)) << f;
    for (uint32_t f : {27u, 1u, 30u, 40u}) EXPECT_FALSE(watch.passed(f)) << f;
    // Standing still shows nothing new.
    clip.gotoAndStop(0u);
    watch.look(&clip);
    EXPECT_FALSE(watch.passed(0));
    watch.look(nullptr);
    EXPECT_FALSE(watch.passed(0));
}

TEST(FrameWatchTest, ARestartForgetsWhatWasSeen) {
    Timeline clip;
    clip.frameCount = 30;
    FrameWatch watch;
    clip.gotoAndStop(28u);
    EXPECT_TRUE(watch.reached(&clip, 7));
    // Sent back to play from frame 1: frame 7 is new again.
    clip.gotoAndStop(1u);
    watch.restart(1);
    EXPECT_FALSE(watch.reached(&clip, 7));
    clip.gotoAndStop(9u);
    EXPECT_TRUE(watch.reached(&clip, 7));
    EXPECT_FALSE(watch.reached(&clip, 7));
    // Back to nothing seen: a clip of one frame has reached its frame 0.
    Timeline still;
    still.frameCount = 1;
    watch.restart();
    EXPECT_TRUE(watch.reached(&still, 0));
    EXPECT_FALSE(watch.reached(&still, 0));
}

}  // namespace
