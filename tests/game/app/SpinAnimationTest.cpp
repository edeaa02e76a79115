/*
 * Runs spins frame by frame on a stage and checks on which frame they end, at which angle, and
 * what becomes of their records. A test makes a ring, starts a spin on it and then drives frames;
 * the watch counts these frames and notes the one on which the completion event arrives. The spin
 * records sit in a list outside the fixture, reached through activeSpins(), so it is emptied
 * between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "game/app/SpinAnimation.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FrameDriver;

namespace {

// Notes the frame on which event 2 arrives and what the listener does then.
struct EndWatch {
    void onComplete(Event* e) {
        ends.push_back(frame);
        // The event carries no target, so a listener has to know its object in another way; the
        // lambdas below capture it.
        EXPECT_EQ(e->target, nullptr);
        if (onEnd) onEnd();
    }
    int frame = 0;
    std::vector<int> ends;
    std::function<void()> onEnd;
};

class SpinAnimationTest : public DisplayFixture {
protected:
    void TearDown() override {
        // Records left by one test would be counted by the next, so they go before the display
        // objects do.
        activeSpins().clear();
        DisplayFixture::TearDown();
    }
    DisplayObject* ring(float degrees) {
        DisplayObject* r = make<DisplayObject>("ring");
        r->localMatrix.setRotation(degrees);
        driver.stage->addChild(r);
        r->addEventListener(EVENT_COMPLETE, &watch, &EndWatch::onComplete);
        return r;
    }
    // Frames run until event 2 arrived or the limit passed.
    void runUntilEnd(int limit = 1000) {
        size_t before = watch.ends.size();
        while (watch.ends.size() == before && watch.frame < limit) {
            // Counted before the frame runs, so a listener called during the first frame notes 1,
            // not 0.
            ++watch.frame;
            driver.frame();
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++watch.frame;
            driver.frame();
        }
    }

    FrameDriver driver;
    EndWatch watch;
};

TEST_F(SpinAnimationTest, WorkedExamplesEndOnTheirFrameAtTheirAngle) {
    struct Case {
        float start, speed, turns, target;
        int frames;
        float end;
    };
    // The first spin covers one turn from 90 to 450 in steps of 10: 36 steps reach 450 exactly,
    // and passing it takes the 37th.
    const Case cases[] = {
        {0.0f, 10.0f, 1.0f, 90.0f, 37, 90.0f},   // travelled from 90 past 450
        {45.6f, -5.0f, 2.0f, 0.0f, 145, 45.0f},  // the other way, back at the floored start
        {200.0f, 7.0f, 0.0f, 0.0f, 1, 200.0f},   // no turns: one step, then the snap
    };
    for (const Case& c : cases) {
        DisplayObject* r = ring(c.start);
        watch.frame = 0;
        startSpin(r, c.speed, c.turns, c.target);
        frames(1);
        if (c.frames > 1) {
            EXPECT_NEAR(r->getRotation(), std::fmod(c.start + c.speed + 360.0f, 360.0f), 1e-3f);
            runUntilEnd();
        }
        ASSERT_FALSE(watch.ends.empty());
        EXPECT_EQ(watch.ends.back(), c.frames) << c.speed;
        EXPECT_NEAR(r->getRotation(), c.end, 1e-3f) << c.speed;
        frames(3);  // it stays there, and the record idles
        EXPECT_NEAR(r->getRotation(), c.end, 1e-3f);
        EXPECT_EQ(activeSpins().count(), 1);
        EXPECT_EQ(activeSpins()[0]->speed, 0.0f);
        r->removeFromParent();
        EXPECT_EQ(activeSpins().count(), 0);
        // Without this the next case would find the old end and pass the check for an empty list.
        watch.ends.clear();
    }
}

TEST_F(SpinAnimationTest, EndlessSpinTurnsUntilRemovedAndDoesNotResume) {
    DisplayObject* r = ring(0.0f);
    startSpin(r, 3.0f, -1.0f, 0.0f);
    frames(200);
    EXPECT_TRUE(watch.ends.empty());
    // 200 frames of 3 degrees make 600, which reads as 240 after the wrap at 360.
    EXPECT_NEAR(r->getRotation(), std::fmod(600.0f, 360.0f), 1e-2f);
    r->removeFromParent();
    EXPECT_EQ(activeSpins().count(), 0);
    driver.stage->addChild(r);
    const float held = r->getRotation();
    frames(5);
    EXPECT_EQ(r->getRotation(), held);
    EXPECT_FALSE(r->hasEventListener(EVENT_ENTER_FRAME));
}

TEST_F(SpinAnimationTest, RestartReusesTheRecordAndEndsAtItsBase) {
    DisplayObject* r = ring(0.0f);
    startSpin(r, 10.0f, 1.0f, 90.0f);
    runUntilEnd();
    ASSERT_EQ(watch.ends.size(), 1u);

    // Restarted at 90 with target 30: travelled starts at 30, the base is
    // 90, so it runs 43 frames (from 30 past 450) and settles at 90 again.
    watch.frame = 0;
    startSpin(r, 10.0f, 1.0f, 30.0f);
    EXPECT_EQ(activeSpins().count(), 1);
    // A second listener for the removal would mean that the restart had registered the object
    // twice.
    EXPECT_EQ(r->listenerCount(EVENT_REMOVED), 1);
    runUntilEnd();
    ASSERT_EQ(watch.ends.size(), 2u);
    EXPECT_EQ(watch.ends.back(), 43);
    EXPECT_NEAR(r->getRotation(), 90.0f, 1e-3f);
}

TEST_F(SpinAnimationTest, AListenerOfTheEndCanChainTheNextSpin) {
    DisplayObject* r = ring(0.0f);
    int chained = 0;
    watch.onEnd = [&] {
        // The counter lets the first end start a spin and the second end start none, or the chain
        // would go on for ever.
        if (chained++ == 0) startSpin(r, 10.0f, 1.0f, 180.0f);
    };
    startSpin(r, 10.0f, 1.0f, 90.0f);
    runUntilEnd();
    EXPECT_NEAR(r->getRotation(), 90.0f, 1e-3f);
    // The new spin starts inside the step that finished the old one, so that step must not take
    // its frame listener away afterwards.
    EXPECT_TRUE(r->hasEventListener(EVENT_ENTER_FRAME));  // the chained spin runs
    frames(1);
    EXPECT_NEAR(r->getRotation(), 100.0f, 1e-3f);
    runUntilEnd();
    EXPECT_EQ(watch.ends.size(), 2u);
}

TEST_F(SpinAnimationTest, AListenerOfTheEndCanRemoveTheObject) {
    DisplayObject* r = ring(0.0f);
    watch.onEnd = [&] { r->removeFromParent(); };
    startSpin(r, 10.0f, 0.0f, 50.0f);
    // With no turns to make, the first step goes from 50 to 60, is past the end at once and snaps
    // back to 50.
    runUntilEnd(5);
    EXPECT_EQ(watch.ends.size(), 1u);
    EXPECT_EQ(activeSpins().count(), 0);
    EXPECT_NEAR(r->getRotation(), 50.0f, 1e-3f);
}

TEST_F(SpinAnimationTest, NullObjectsAndStrayEventsDoNothing) {
    startSpin(nullptr, 10.0f, 1.0f, 0.0f);
    EXPECT_EQ(activeSpins().count(), 0);
    DisplayObject* other = make<DisplayObject>("other");
    Event frame(EVENT_ENTER_FRAME, other);
    // This object has no spin record, and the next events have no target: both must be passed over
    // without a change.
    spinStep(&frame);
    Event untargeted(EVENT_ENTER_FRAME);
    spinStep(&untargeted);
    spinRemoved(&untargeted);
    EXPECT_EQ(other->getRotation(), 0.0f);
}

}  // namespace
