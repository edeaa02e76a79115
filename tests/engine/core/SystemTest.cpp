/*
 * Steps the engine's platform object through frames by hand and checks hits, hovering, clicks,
 * pausing, tweens, delayed calls and the requests passed on to the platform. The usual path is to
 * put targets on the stage, move the pointer, run a frame so that the hit and hover lists are
 * rebuilt, then send input and compare the recorded lines. Frame lengths are in milliseconds and
 * matter, because a release too soon after the start or after the last accepted one is ignored.
 * Listeners are registered by address, so a recorder must outlive the events it hears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPlatform.h"

using namespace QV;
using QV::test::EventLog;
using QV::test::FrameDriver;
using QV::test::TestPixelTarget;
using QV::test::TestTarget;

namespace {

using Lines = std::vector<std::string>;

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override { driver = std::make_unique<FrameDriver>(); }
    // Ends the driver while log still exists. Left to the destructor, log would go first, as
    // members are destroyed in reverse order of declaration.
    void TearDown() override { driver.reset(); }

    // Allocates the target and hands it to the parent. A later sibling lies above an earlier one,
    // so the order of calls decides which of two overlapping targets is hit.
    template <class T = TestTarget>
    T* addTarget(DisplayObjectContainer* parent, const char* name, float x, float y, float w, float h) {
        T* t = new T;
        t->name = name;
        t->place(x, y, w, h);
        parent->addChild(t);
        return t;
    }
    DisplayObjectContainer* stage() { return driver->stage; }
    // Lists the hovered objects from the innermost outwards, such as target, group, main, where
    // main is the stage. Handles whose object has gone are skipped.
    std::vector<std::string> hoverNames() {
        std::vector<std::string> names;
        for (const auto& h : driver->platform.getHoverList())
            if (h.get()) names.emplace_back(h.get()->name.c_str());
        return names;
    }

    std::unique_ptr<FrameDriver> driver;
    EventLog log;
};

struct Recorder {
    std::vector<std::string>* out;
    std::string label;
    void onMouse(MouseEvent* e) {
        out->push_back(label + " " + std::to_string(e->type) + " " + std::to_string(e->x) + "," + std::to_string(e->y));
    }
};

}  // namespace

TEST_F(SystemTest, InitTakesTheStageAndShutdownDeletesIt) {
    EXPECT_EQ(driver->stage->initCalls, 1);
    EXPECT_EQ(driver->stage->runtime, &driver->platform);
    EXPECT_EQ(driver->platform.getStage(), driver->stage);
    // The handle reads null once its object is deleted, so the deletion can be checked without
    // touching the freed stage.
    Handle<DisplayObject> watch(driver->stage);
    Point p = getPointerPosition();
    // Until the pointer first moves, its position is -1,-1.
    EXPECT_EQ(p.x, -1.0f);
    EXPECT_EQ(p.y, -1.0f);
    driver->platform.shutdown();
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(driver->platform.getStage(), nullptr);
}

TEST_F(SystemTest, TopmostTargetUnderThePointerIsHit) {
    auto* low = addTarget(stage(), "low", 0, 0, 100, 100);
    auto* sprite = new DisplayObjectContainer;
    stage()->addChild(sprite);
    auto* high = addTarget(sprite, "high", 50, 50, 100, 100);
    auto* hidden = addTarget(stage(), "hidden", 0, 0, 200, 200);
    // This one is added last and covers every point tested below, so only its being invisible lets
    // the others be hit.
    hidden->visible = 0;
    struct Case {
        float x, y;
        // The box of high runs from 50 to 150 with the far edge included, so 150,150 still hits
        // and 151,10 misses. At 100,100 both boxes match and the upper one wins.
        const char* expected;
    } cases[] = {{10, 10, "low"}, {60, 60, "high"}, {150, 150, "high"}, {100, 100, "high"}, {151, 10, ""}};
    for (const Case& c : cases) {
        driver->movePointer(c.x, c.y);
        driver->frame();
        const auto& hits = driver->platform.getHitList();
        std::string got = hits.count() == 1 && hits[0].get() ? hits[0].get()->name.c_str() : "";
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y;
        EXPECT_LE(hits.count(), 1);
    }
    (void)low;
    (void)high;
}

TEST_F(SystemTest, RestingPointerRollsOverNewObjectAndAncestors) {
    // The pointer is placed before there is anything to hit and does not move again, so the
    // roll-overs below must come from the frame itself.
    driver->movePointer(20, 20);
    driver->frame();
    EXPECT_EQ(hoverNames(), Lines{});  // nothing to hit: the stage itself is no target

    auto* group = new DisplayObjectContainer;
    group->name = "group";
    stage()->addChild(group);
    auto* target = addTarget(group, "target", 0, 0, 50, 50);
    log.watch(target, "target", {EVENT_ROLL_OVER, EVENT_ROLL_OUT});
    // The group and the stage are watched for roll-over alone, so their roll-outs leave no line
    // and the target's 2008 stays the last one.
    log.watch(group, "group", {EVENT_ROLL_OVER});
    log.watch(stage(), "stage", {EVENT_ROLL_OVER});
    driver->frame();
    EXPECT_EQ(log.lines, (Lines{"target 2009", "group 2009", "stage 2009"}));
    EXPECT_EQ(hoverNames(), (Lines{"target", "group", "main"}));

    // Still under the pointer: no second roll-over.
    driver->frame();
    EXPECT_EQ(log.lines.size(), 3u);

    // Removed while hovered: rolls out in the next tick.
    group->removeChild(target);
    driver->frame();
    // Nothing is under the pointer any more, so its ancestors roll out too.
    EXPECT_EQ(log.lines.back(), "target 2008");
    EXPECT_EQ(hoverNames(), Lines{});
    // Removing the target from the group did not delete it, so the test hands it to the deletion
    // queue itself.
    deleteLater(target);
}

TEST_F(SystemTest, DeadHoveredObjectIsDroppedSilently) {
    auto* target = addTarget(stage(), "target", 0, 0, 50, 50);
    driver->movePointer(10, 10);
    driver->frame();
    ASSERT_EQ(hoverNames(), (Lines{"target", "main"}));
    log.watch(target, "target", {EVENT_ROLL_OUT});
    target->removeFromParent();
    // Unlike a target that is only removed, one also queued for deletion is gone before it could
    // be told of the roll-out, so the log stays empty.
    deleteLater(target);
    driver->frame();
    EXPECT_EQ(hoverNames(), Lines{});
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SystemTest, ClickNeedsPressAndReleaseOnTheObject) {
    auto* target = addTarget(stage(), "target", 0, 0, 50, 50);
    std::vector<std::string> events;
    Recorder onTarget{&events, "target"}, onStage{&events, "stage"};
    for (int32_t type : {EVENT_CLICK, EVENT_MOUSE_DOWN, EVENT_MOUSE_UP}) {
        target->addEventListener(type, &onTarget, &Recorder::onMouse);
        stage()->addEventListener(type, &onStage, &Recorder::onMouse);
    }
    driver->movePointer(10, 12);
    driver->frame();

    driver->press();
    driver->frame();
    driver->release();
    // The stage hears each kind of event before the target. The release goes to the stage directly
    // and then to the hovered objects, target and stage, which is why the stage has two 2006
    // lines. Here only clicks carry the pointer position; presses and releases report 0,0.
    EXPECT_EQ(events, (Lines{"stage 2002 0,0", "target 2002 0,0", "stage 2000 10,12", "target 2000 10,12",
                             "stage 2006 0,0", "target 2006 0,0", "stage 2006 0,0"}));

    // Pressed on the object, released off it: only the stage hears the click.
    events.clear();
    // Moves the clock past the 200 ms filter, so that the next release is accepted.
    driver->frame(300);
    driver->press();
    driver->movePointer(80, 80);
    driver->frame();
    driver->release();
    // The stage no longer hovers either, so it hears the release once.
    EXPECT_EQ(events, (Lines{"stage 2002 0,0", "target 2002 0,0", "stage 2000 80,80", "stage 2006 0,0"}));
    // The release empties the pressed list even when it happens away from the pressed object.
    EXPECT_EQ(driver->platform.getPressedList().count(), 0);
}

TEST_F(SystemTest, ReleaseWithinTwoHundredMillisecondsIsIgnored) {
    addTarget(stage(), "target", 0, 0, 50, 50);
    std::vector<std::string> events;
    Recorder onStage{&events, "stage"};
    stage()->addEventListener(EVENT_CLICK, &onStage, &Recorder::onMouse);
    stage()->addEventListener(EVENT_MOUSE_UP, &onStage, &Recorder::onMouse);
    driver->movePointer(10, 10);
    driver->frame(300);
    // Click and release on the stage, and the release again as a hovered object.
    driver->release();
    ASSERT_EQ(events.size(), 3u);
    driver->frame(150);
    driver->release();  // 150 ms after the accepted one: nothing at all
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(services().inputAllowed);  // but the frame's allowance is spent
    // This is 250 ms after the accepted release but only 100 ms after the ignored one. The release
    // below counts, so an ignored release does not start the 200 ms again.
    driver->frame(100);
    driver->release();
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(SystemTest, SecondClickInOneFrameIsReplayedNextFrameAtItsPosition) {
    auto* a = addTarget(stage(), "a", 0, 0, 50, 50);
    auto* b = addTarget(stage(), "b", 100, 0, 50, 50);
    std::vector<std::string> events;
    Recorder onA{&events, "a"}, onB{&events, "b"};
    a->addEventListener(EVENT_CLICK, &onA, &Recorder::onMouse);
    b->addEventListener(EVENT_CLICK, &onB, &Recorder::onMouse);
    driver->movePointer(10, 10);
    driver->frame(300);

    driver->click();  // the press acts at once and spends the frame's allowance...
    driver->movePointer(110, 10);
    driver->click();  // ...so both releases are queued, each at its own position
    EXPECT_TRUE(driver->platform.hasQueuedClicks());
    driver->frame(300);
    EXPECT_FALSE(driver->platform.hasQueuedClicks());
    // Both clicks arrive in one frame. The pointer already rests at 110,10 by then, so the first
    // can reach a only through the position stored with it.
    EXPECT_EQ(events, (Lines{"a 2000 10,10", "b 2000 110,10"}));
}

TEST_F(SystemTest, QueuedClickReplayEndsRightAfterStart) {
    // Within the first 200 ms the release filter would ignore the replayed release.
    addTarget(stage(), "target", 0, 0, 50, 50);
    driver->movePointer(10, 10);
    driver->platform.queueClick(10, 10);
    driver->platform.queueClick(12, 12);
    // One millisecond after the start no release is accepted. The frame must still return with the
    // queue empty, so the replay may not wait for a click to succeed.
    driver->frame(1);
    EXPECT_FALSE(driver->platform.hasQueuedClicks());
}

TEST_F(SystemTest, PerPixelTargetOverTransparentPixelLetsTheOneBelowTakeTheHit) {
    addTarget(stage(), "below", 0, 0, 100, 100);
    auto* above = addTarget<TestPixelTarget>(stage(), "above", 0, 0, 100, 100);
    above->setHitTestMode(1);
    // Only the left half counts as solid. At x 20 the upper target takes the hit; at x 70 its box
    // still covers the pointer, but the hit falls through to the one below.
    above->opaque = [](float x, float) { return x < 50; };
    struct Case {
        float x;
        const char* expected;
    } cases[] = {{20, "above"}, {70, "below"}};
    for (const Case& c : cases) {
        driver->movePointer(c.x, 10);
        driver->frame();
        const auto& hits = driver->platform.getHitList();
        ASSERT_EQ(hits.count(), 1) << c.x;
        EXPECT_EQ(std::string(hits[0].get()->name.c_str()), c.expected) << c.x;
    }
}

TEST_F(SystemTest, InvisibleOrDisabledStageHitsNothingAndEverythingRollsOut) {
    addTarget(stage(), "target", 0, 0, 50, 50);
    driver->movePointer(10, 10);
    driver->frame();
    ASSERT_EQ(hoverNames(), (Lines{"target", "main"}));
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) stage()->visible = 0; else stage()->mouseEnabled = 0;
        driver->frame();
        EXPECT_EQ(driver->platform.getHitList().count(), 0);
        EXPECT_EQ(hoverNames(), Lines{});
        // Both flags are put back and a frame is run, so the second variant also starts with the
        // target hovered.
        stage()->visible = 1;
        stage()->mouseEnabled = 1;
        driver->frame();
        EXPECT_EQ(hoverNames(), (Lines{"target", "main"}));
    }
}

TEST_F(SystemTest, MoveWheelAndKeyReachTheStage) {
    auto* target = addTarget(stage(), "target", 0, 0, 50, 50);
    driver->movePointer(10, 10);
    driver->frame();
    std::vector<std::string> events;
    Recorder onTarget{&events, "target"}, onStage{&events, "stage"};
    target->addEventListener(EVENT_MOUSE_MOVE, &onTarget, &Recorder::onMouse);
    target->addEventListener(EVENT_MOUSE_WHEEL, &onTarget, &Recorder::onMouse);
    stage()->addEventListener(EVENT_MOUSE_MOVE, &onStage, &Recorder::onMouse);
    stage()->addEventListener(EVENT_MOUSE_WHEEL, &onStage, &Recorder::onMouse);
    // The fractions are cut off, not rounded: 20.7 becomes 20. No frame runs in between, so the
    // target hears the move as the object hovered since the last frame.
    driver->movePointer(20.7f, 30.2f);
    driver->platform.onMouseWheel(-120.0f);
    // The target listens for the wheel too, yet only the stage gets it, at the pointer position of
    // the last move.
    EXPECT_EQ(events, (Lines{"stage 2003 20,30", "target 2003 20,30", "stage 2011 20,30"}));

    int32_t key = 0;
    struct KeyHear {
        int32_t* key;
        void onKey(KeyEvent* e) {
            *key = e->keyCode;
            EXPECT_TRUE(e->text.equals(""));
        }
    } hear{&key};
    stage()->addEventListener(EVENT_KEY_DOWN, &hear, &KeyHear::onKey);
    driver->platform.onKey(27);
    EXPECT_EQ(key, 27);
}

TEST_F(SystemTest, StageUpdateStandsStillWhileTheClockIsPaused) {
    struct Tick {
        std::vector<float> elapsed;
    };
    // Notes the time each update is given, then passes it on to the base class. The out pointer
    // has no default and must be set before the first frame.
    struct Counter : DisplayObject {
        std::vector<float>* out;
        void update(float ms) override {
            out->push_back(ms);
            DisplayObject::update(ms);
        }
    };
    std::vector<float> seen;
    auto* counter = new Counter;
    counter->out = &seen;
    stage()->addChild(counter);
    driver->frame(20);
    driver->platform.pauseTimers();
    // Pauses are counted, so two of them need two resumes.
    driver->platform.pauseTimers();
    driver->frame(20);
    driver->platform.resumeTimers();
    driver->frame(20);
    driver->platform.resumeTimers();
    driver->frame(25);
    // The frames run with pause counts 0, 2, 1 and 0. While paused the object is still updated,
    // but with 0 ms, and the paused time is not made up afterwards.
    EXPECT_EQ(seen, (std::vector<float>{20, 0, 0, 25}));
    EXPECT_EQ(driver->platform.getPauseCount(), 0);
}

TEST_F(SystemTest, SyntheticClickAndPointerQueries) {
    auto* group = new DisplayObjectContainer;
    stage()->addChild(group);
    auto* target = addTarget(group, "target", 0, 0, 50, 50);
    std::vector<std::string> events;
    Recorder onTarget{&events, "target"};
    target->addEventListener(EVENT_CLICK, &onTarget, &Recorder::onMouse);
    driver->movePointer(5, 5);
    driver->frame(300);
    EXPECT_TRUE(driver->platform.isUnderPointer(target));
    // A container counts as under the pointer when one of its children is.
    EXPECT_TRUE(driver->platform.isUnderPointer(group));
    EXPECT_FALSE(driver->platform.isUnderPointer(nullptr));
    // No press or release comes first; the click is made on the spot at the pointer position.
    driver->platform.clickAtPointer();
    EXPECT_EQ(events, (Lines{"target 2000 5,5"}));

    QV::test::LogCapture capture;
    driver->platform.dumpHoverList();
    EXPECT_TRUE(capture.contains("target"));
}

// A listener of a real release that passes the click on at the pointer, as
// an overlay does for what lies below it.
struct ClickForwarder {
    System* platform;
    int forwards = 0;
    void onRelease(MouseEvent*) {
        // The count goes up before the call, so a release heard from inside clickAtPointer could
        // not forward again and recurse.
        if (forwards++ == 0) platform->clickAtPointer();
    }
};

TEST_F(SystemTest, ASyntheticClickMadeDuringAReleaseReachesTheTarget) {
    auto* target = addTarget(stage(), "target", 0, 0, 50, 50);
    std::vector<std::string> events;
    Recorder onTarget{&events, "target"};
    target->addEventListener(EVENT_CLICK, &onTarget, &Recorder::onMouse);
    ClickForwarder forwarder{&driver->platform};
    stage()->addEventListener(EVENT_MOUSE_UP, &forwarder, &ClickForwarder::onRelease);
    driver->movePointer(5, 5);
    driver->frame(300);
    driver->press();
    driver->frame();
    // The target hears the real click before the stage hears the release, so the forwarded click
    // is made while this release is still being handled, with no time passed since it.
    driver->release();
    // The real click, then the forwarded one, which the 200 ms filter must not eat.
    EXPECT_EQ(events, (Lines{"target 2000 5,5", "target 2000 5,5"}));
    // The forwarder is a local of this test while the stage lives on until TearDown, so it is
    // unregistered before it goes out of scope.
    stage()->removeEventListener(EVENT_MOUSE_UP, &forwarder, &ClickForwarder::onRelease);
}

TEST_F(SystemTest, ForwardersNeedAPlatform) {
    EXPECT_TRUE(copyFile(String("a"), String("b"), true));
    setCursorByName(String("arrow"));
    openUrl(String("https://example.invalid/"));
    // Hides the fixture's log for the rest of the test. It starts after the accepted address, so
    // it counts only what follows.
    QV::test::LogCapture log;
    // The platform is handed only a well-formed web address.
    openUrl(String("https://example.invalid/a b"));
    openUrl(String("file:///etc/passwd"));
    // Blanks and line ends around an address are trimmed and it is opened; a blank inside it, as
    // above, gets it refused.
    openUrl(String(" https://example.invalid/x\r\n"));
    EXPECT_EQ(log.count("Open refused: not an http(s) address"), 2);
    EXPECT_EQ(driver->platform.copies, (Lines{"a -> b"}));
    EXPECT_EQ(driver->platform.cursors, (Lines{"arrow"}));
    EXPECT_EQ(driver->platform.urls, (Lines{"https://example.invalid/", "https://example.invalid/x"}));
    System* saved = services().platform;
    // With no platform set, copyFile returns false and setCursorByName does nothing. The pointer
    // is put back afterwards, because the other code and TearDown work with it.
    services().platform = nullptr;
    EXPECT_FALSE(copyFile(String("a"), String("b"), false));
    setCursorByName(String("x"));
    services().platform = saved;
    EXPECT_EQ(driver->platform.cursors.size(), 1u);
}

TEST_F(SystemTest, FrameAdvancesTweensAndFiresOneDelayedCallPerFrame) {
    auto* target = addTarget(stage(), "target", 0, 0, 50, 50);
    // The tween's length is in seconds, so 0.1 is 100 ms: alpha goes from 1 to 0.5 after the first
    // 50 ms frame and to 0 after the second.
    tweenTo(target, 0.1f, TWEEN_ALPHA, 0.0f, EASE_LINEAR);
    // Static because the callbacks are plain functions and cannot capture a local. It is set to 0
    // separately, since a static keeps its value when the test is repeated in one process.
    static int fired;
    fired = 0;
    setTimeoutFunction([](int32_t) { ++fired; }, 0, 0);
    // Both calls are due at once, yet each frame fires just one, so the second waits for the next
    // frame.
    setTimeoutFunction([](int32_t) { ++fired; }, 0, 0);
    driver->frame(50);
    EXPECT_FLOAT_EQ(target->alpha, 0.5f);
    EXPECT_EQ(fired, 1);
    driver->frame(50);
    EXPECT_FLOAT_EQ(target->alpha, 0.0f);
    EXPECT_EQ(fired, 2);
}
