/*
 * Plays clips through a VideoClipManager, whose worker threads decode ahead into a queue of
 * limited length while the test takes the frames out. update moves the clips' clocks, nextFrame
 * gives the latest frame that is due, and popFrame frees its slot for the workers. Since decoding
 * runs on other threads, the tests call waitUntilIdle before they count on a filled queue. Clips
 * are made by createClip and given back with destroyClip.
 */
#include "host/videoclip/VideoClipManager.h"

#include <gtest/gtest.h>

#include "tests/support/ClipFiles.h"

namespace QV::host::videoclip {
namespace {

using namespace std::chrono_literals;
using test::rgbNear;
using test::solidFrameColour;
using test::TheoraClipSpec;

class VideoClipManagerTest : public ::testing::Test {
protected:
    // The frame count is part of the file name, so clips of different lengths in one test do not
    // overwrite each other.
    std::string clipOf(int frames) {
        TheoraClipSpec spec;
        spec.frames = frames;
        return test::writeSolidClip(folder, "clip" + std::to_string(frames) + ".ogg", spec);
    }
    test::TempFolder folder;
    // Declared after the folder and therefore destroyed first, while the clip files still exist.
    // The 32 is the queue length that the tests count on.
    VideoClipManager manager{1, 32};
};

TEST_F(VideoClipManagerTest, AClipDecodesAheadUntilItsQueueIsFullAndRefillsAsFramesArePopped) {
    VideoClip* clip = manager.createClip(clipOf(40), OutputMode::Rgb);
    ASSERT_NE(clip, nullptr) << manager.lastError();
    EXPECT_EQ(clip->width(), 32);
    EXPECT_DOUBLE_EQ(clip->duration(), 4.0);
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_EQ(clip->readyFrameCount(), 32);
    EXPECT_EQ(clip->queuedFrameCount(), 32);
    EXPECT_FALSE(clip->endOfStream());

    // At time 0 only the first frame is due; nothing is due twice.
    const VideoFrame* frame = clip->nextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(rgbNear(frame->rgb.data(), solidFrameColour(0)));
    clip->popFrame();
    // The clock still stands at 0 and the next frame is due at 0.1 s.
    EXPECT_EQ(clip->nextFrame(), nullptr);
    EXPECT_EQ(clip->shownFrameCount(), 1);

    // A step past two frames drops the earlier one and gives the latest due.
    manager.update(0.25);
    EXPECT_DOUBLE_EQ(clip->timePosition(), 0.25);
    frame = clip->nextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->time, 0.2);
    EXPECT_TRUE(rgbNear(frame->rgb.data(), solidFrameColour(2)));
    clip->popFrame();
    EXPECT_EQ(clip->droppedFrameCount(), 1);
    EXPECT_EQ(clip->shownFrameCount(), 2);

    // The three freed slots take the next frames.
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_EQ(clip->readyFrameCount(), 32);
    EXPECT_FALSE(clip->endOfStream());
    // The clock passes the end of the clip, so the whole queue, frames 3 to 34, is due and the
    // last of it is given. That leaves frames 35 to 39 to decode.
    manager.update(10.0);
    frame = clip->nextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(rgbNear(frame->rgb.data(), solidFrameColour(34)));
    clip->popFrame();
    // Then the last five, and the stream ends.
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_TRUE(clip->endOfStream());
    EXPECT_EQ(clip->readyFrameCount(), 5);
    frame = clip->nextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(rgbNear(frame->rgb.data(), solidFrameColour(39)));
    manager.destroyClip(clip);
}

TEST_F(VideoClipManagerTest, AShortClipIsDecodedToItsEnd) {
    VideoClip* clip = manager.createClip(clipOf(20), OutputMode::Rgb);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_EQ(clip->readyFrameCount(), 20);
    // 20 frames do not fill the queue of 32, so the decoder reaches the end without waiting for a
    // free slot.
    EXPECT_TRUE(clip->endOfStream());
    EXPECT_DOUBLE_EQ(clip->duration(), 2.0);
}

TEST_F(VideoClipManagerTest, StoppingRewindsTheClockAndEmptiesTheQueueForGood) {
    VideoClip* clip = manager.createClip(clipOf(40), OutputMode::Rgb, 8);
    ASSERT_NE(clip, nullptr);
    // Checked without waiting: the 8 frames asked for are already decoded when createClip returns.
    EXPECT_EQ(clip->precachedFrameCount(), 8);
    manager.update(1.0);
    clip->stop();
    EXPECT_TRUE(clip->isStopped());
    EXPECT_DOUBLE_EQ(clip->timePosition(), 0.0);
    // A stopped clip ignores the clock, and the workers do not fill its queue again, although all
    // its slots are free.
    manager.update(1.0);
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_DOUBLE_EQ(clip->timePosition(), 0.0);
    EXPECT_EQ(clip->readyFrameCount(), 0);
    EXPECT_EQ(clip->nextFrame(), nullptr);
}

TEST_F(VideoClipManagerTest, WorkersDecodeOnlyWhileTheyRunAndClipsMayGoWhileBeingDecoded) {
    manager.setWorkerThreadCount(0);
    VideoClip* clip = manager.createClip(clipOf(40), OutputMode::Rgb);
    ASSERT_NE(clip, nullptr);
    // The clip has free slots but no thread to fill them, so the wait can only end by its
    // time-out.
    EXPECT_FALSE(manager.waitUntilIdle(10ms));
    EXPECT_EQ(clip->readyFrameCount(), 0);
    manager.setWorkerThreadCount(2);
    EXPECT_EQ(manager.workerThreadCount(), 2);
    VideoClip* other = manager.createClip(clipOf(20), OutputMode::Rgb);
    // Destroyed at once: the worker may be inside its decoding.
    manager.destroyClip(other);
    ASSERT_TRUE(manager.waitUntilIdle(10s));
    EXPECT_EQ(clip->readyFrameCount(), 32);
    manager.destroyClip(clip);
    manager.destroyClip(clip);  // unknown by now: nothing
    // With no clip left there is nothing to decode, so the manager counts as idle at once.
    EXPECT_TRUE(manager.waitUntilIdle(10ms));
}

TEST_F(VideoClipManagerTest, AFileThatCannotPlayGivesNoClipAndSaysWhy) {
    EXPECT_EQ(manager.createClip(folder / "none.ogg", OutputMode::Rgb), nullptr);
    // The message names the file as well as the reason that the stream gave.
    EXPECT_NE(manager.lastError().find("none.ogg"), std::string::npos);
    EXPECT_NE(manager.lastError().find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace QV::host::videoclip
