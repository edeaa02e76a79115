#include "engine/display/FrameWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "tests/support/LibraryFixture.h"

using namespace QV;
using namespace QV::test;

namespace {

constexpr uint32_t kFrames = 10;
// The update lengths of a game running from full speed down to a stall.
constexpr float kUpdates[] = {33.333332f, 40.0f, 100.0f, 250.0f, 500.0f, 700.0f};

// Counts the frames a clip shows, from its enter-frame events: the catch-up
// sends one after every frame it steps, an ordinary update one after it.
struct FramesShown {
    explicit FramesShown(Sprite* clip) : clip(clip) {
        clip->addEventListener(EVENT_ENTER_FRAME, this, &FramesShown::onEnterFrame);
    }
    ~FramesShown() { clip->removeEventListener(EVENT_ENTER_FRAME, this, &FramesShown::onEnterFrame); }
    void onEnterFrame(Event*) {
        uint32_t frame = clip->timeline->currentFrame;
        if (frame != last) {
            ++entries[frame];
            thisUpdate.insert(frame);
        }
        last = frame;
        // A watch that looks on every enter-frame, as the puzzles' do.
        inStep.look(clip->timeline.get());
        for (uint32_t f = 0; f < kFrames; ++f)
            if (inStep.passed(f)) ++inStepFired[f];
    }
    // The frames shown in the update that ended count once for it.
    void endUpdate() {
        for (uint32_t frame : thisUpdate) ++updatesShowing[frame];
        thisUpdate.clear();
    }
    Sprite* clip;
    uint32_t last = 0;
    std::map<uint32_t, int> entries;
    std::set<uint32_t> thisUpdate;
    std::map<uint32_t, int> updatesShowing;
    FrameWatch inStep;
    std::map<uint32_t, int> inStepFired;
};

class FrameWatchTest : public LibraryFixture {
protected:
    // A clip of ten frames with a track over all of them, loaded from its file.
    Sprite* loadClip(const std::string& name, bool innerLoop) {
        QvfWriter art;
        QvfSprite& content = art.sprite("content", kFrames);
        content.child("dot", "dot").over(0, kFrames);
        // Frame 6 sends the playhead back to 2: frames 7 to 9 never play.
        if (innerLoop) content.playFrom(6, 2);
        art.sprite("dot", 1).shape(0).rect(0, 0, 4, 4, {255, 255, 255, 255});
        return loadSprite(art, name);
    }

    // Plays the clip for 60 updates of that length, with a watch on every
    // enter-frame, which fires once for every time a frame was shown, and one
    // looking after each whole update (as the stage's listeners do), which
    // fires after every update that showed the frame.
    void expectOneFirePerPass(Sprite* clip, float ms) {
        FramesShown shown(clip);
        FrameWatch afterUpdate;
        afterUpdate.look(clip->timeline.get());
        shown.inStep.look(clip->timeline.get());
        std::map<uint32_t, int> fired;
        for (int i = 0; i < 60; ++i) {
            clip->update(ms);
            shown.endUpdate();
            afterUpdate.look(clip->timeline.get());
            for (uint32_t f = 0; f < kFrames; ++f)
                if (afterUpdate.passed(f)) ++fired[f];
        }
        EXPECT_GE(shown.entries[3], 2) << "the clip went round";
        EXPECT_EQ(shown.inStepFired, shown.entries);
        EXPECT_EQ(fired, shown.updatesShowing);
    }
    void expectOneFirePerPassUnderEveryUpdate(const std::string& stem, bool innerLoop) {
        int file = 0;
        for (float ms : kUpdates) {
            SCOPED_TRACE(ms);
            Sprite* clip = loadClip(stem + std::to_string(file++) + ".qvf", innerLoop);
            ASSERT_TRUE(clip);
            expectOneFirePerPass(clip, ms);
        }
    }
};

TEST_F(FrameWatchTest, ALoopingClipFiresOncePerPassWhateverTheUpdates) {
    expectOneFirePerPassUnderEveryUpdate("loop", false);
}

TEST_F(FrameWatchTest, AClipWithAnInnerLoopNeverReportsAFrameAfterItsLoopPoint) {
    expectOneFirePerPassUnderEveryUpdate("inner", true);
    Sprite* clip = loadClip("inner.qvf", true);
    ASSERT_TRUE(clip);
    FrameWatch watch;
    int sixes = 0;
    for (int i = 0; i < 40; ++i) {
        clip->update(100.0f);
        watch.look(clip->timeline.get());
        for (uint32_t f : {7u, 8u, 9u}) EXPECT_FALSE(watch.passed(f)) << f;
        sixes += watch.passed(6) ? 1 : 0;
    }
    EXPECT_GE(sixes, 10);
}

TEST_F(FrameWatchTest, TheFirstLookCoversTheClipFromItsStartThenOnlyWhatItEntered) {
    Sprite* clip = loadClip("clip.qvf", false);
    ASSERT_TRUE(clip);
    Timeline* t = clip->timeline.get();
    FrameWatch watch;
    t->gotoAndPlay(1u);
    clip->update(100.0f);  // steps to 2 and 3
    watch.look(t);
    for (uint32_t f : {0u, 1u, 2u, 3u}) EXPECT_TRUE(watch.passed(f)) << f;
    EXPECT_FALSE(watch.passed(4));
    clip->update(100.0f);  // 4 and 5
    watch.look(t);
    EXPECT_FALSE(watch.passed(3));
    for (uint32_t f : {4u, 5u}) EXPECT_TRUE(watch.passed(f)) << f;
    EXPECT_FALSE(watch.passed(6));

    // A goto lands on its frame and passes none on the way.
    t->gotoAndStop(8u);
    watch.look(t);
    EXPECT_TRUE(watch.passed(8));
    for (uint32_t f : {6u, 7u}) EXPECT_FALSE(watch.passed(f)) << f;
    // Standing still shows nothing new, nor does a goto to the frame it is on.
    clip->update(100.0f);
    t->gotoAndStop(8u);
    watch.look(t);
    EXPECT_FALSE(watch.passed(8));
    watch.look(nullptr);
    EXPECT_FALSE(watch.passed(8));
    EXPECT_FALSE(watch.passed(40));
}

TEST_F(FrameWatchTest, ARestartForgetsWhatWasSeen) {
    Sprite* clip = loadClip("clip.qvf", false);
    ASSERT_TRUE(clip);
    Timeline* t = clip->timeline.get();
    FrameWatch watch;
    t->gotoAndStop(8u);
    EXPECT_TRUE(watch.reached(t, 7));
    // Sent back to frame 1: frames after it are new again.
    t->gotoAndPlay(1u);
    watch.restart(1);
    EXPECT_FALSE(watch.reached(t, 1));
    clip->update(33.333332f);
    EXPECT_TRUE(watch.reached(t, 2));
    // Round the end: from 8 to 1.
    t->gotoAndPlay(8u);
    watch.restart(8);
    clip->update(100.0f);
    watch.look(t);
    ASSERT_EQ(t->currentFrame, 0u);
    for (uint32_t f : {9u, 0u}) EXPECT_TRUE(watch.passed(f)) << f;
    for (uint32_t f : {8u, 1u}) EXPECT_FALSE(watch.passed(f)) << f;
    // Back to nothing seen: a clip of one frame has reached its frame 0.
    QvfWriter still;
    still.sprite("content", 1).shape(0).rect(0, 0, 4, 4, {255, 255, 255, 255});
    Sprite* one = loadSprite(still, "still.qvf");
    ASSERT_TRUE(one);
    watch.restart();
    EXPECT_TRUE(watch.reached(one->timeline.get(), 0));
    EXPECT_FALSE(watch.reached(one->timeline.get(), 0));
}

}  // namespace
