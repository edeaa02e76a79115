/*
 * Drives a 30-frame timeline by hand and checks where the playhead stands after updates, gotos,
 * frame actions and label lookups. Two values matter throughout: currentFrame, the frame being
 * shown, and position, the fractional playhead that elapsed time is added to; a play-from action
 * lets them differ until the next advance. Short updates send no event, while a long one catches
 * up frame by frame with an enter-frame event from the owner at each step, which the watcher logs.
 * Several tests run many cases on one timeline, so they reset it with a goto and clear leftover
 * actions or log entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Timeline.h"
#include "engine/display/TimelineShapeElement.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/FakeClock.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FakeClock;

namespace {

// Length of one frame in milliseconds, as the float that update takes. Two updates of 1000/60 ms
// make one frame, so it is about 33.33, and tests can write times as multiples of it.
const auto FRAME_TIME = static_cast<float>(FRAME_MS);

// Records the frame the timeline is on at each enter-frame event of its owner
// and runs an optional reaction.
struct FrameWatcher {
    Timeline* timeline = nullptr;
    std::vector<uint32_t> frames;
    std::vector<DisplayObject*> targets;
    // A plain function pointer, so a test can assign only lambdas that capture nothing; the
    // timeline and the number of events logged so far, this one included, are therefore passed in.
    void (*react)(Timeline*, size_t) = nullptr;
    void onEnterFrame(Event* event) {
        // The frame is logged before the reaction runs, so the log keeps the frame that was
        // entered even when the reaction then moves the playhead.
        frames.push_back(timeline->currentFrame);
        targets.push_back(event->target);
        if (react) react(timeline, frames.size());
    }
};

class TimelineTest : public DisplayFixture {
protected:
    void SetUp() override {
        owner = make<DisplayObjectContainer>("owner");
        timeline = new Timeline(owner);
        // Thirty frames last one second, so 1000 ms of play leads from frame 0 back to frame 0.
        timeline->frameCount = 30;
        watcher.timeline = timeline;
        owner->addEventListener(EVENT_ENTER_FRAME, &watcher, &FrameWatcher::onEnterFrame);
    }
    void TearDown() override {
        // The owner was given the watcher's address, so the listener comes off while both still
        // exist. The base teardown runs last because this line still needs the owner.
        owner->removeEventListener(EVENT_ENTER_FRAME, &watcher, &FrameWatcher::onEnterFrame);
        delete timeline;
        DisplayFixture::TearDown();
    }
    // For PLAY_FROM and STOP_AT the argument is the target frame. STOP halts on the action's own
    // frame, so its callers leave the default.
    void addAction(uint32_t frame, int32_t kind, int32_t argument = 0) {
        timeline->addAction(FrameAction{frame, kind, argument});
    }

    DisplayObjectContainer* owner = nullptr;
    Timeline* timeline = nullptr;
    FrameWatcher watcher;
};

}  // namespace

TEST_F(TimelineTest, StartsPlayingAtFrameZero) {
    // A timeline built without an owner is used here, since the shared one already has an owner
    // and 30 frames.
    Timeline fresh;
    EXPECT_TRUE(fresh.playing);
    EXPECT_FALSE(fresh.gotoGuard);
    EXPECT_EQ(fresh.currentFrame, 0u);
    EXPECT_EQ(fresh.frameCount, 0u);
    EXPECT_EQ(fresh.position, 0.0f);
    EXPECT_FALSE(fresh.owner.isSet());
    EXPECT_FALSE(fresh.library.isSet());
    EXPECT_TRUE(fresh.name.isEmpty());
}

TEST_F(TimelineTest, SixtyUpdatesASecondAdvanceOneFrameEverySecondUpdate) {
    const float sixtieth = 1000.0f / 60.0f;
    for (int32_t i = 1; i <= 60; ++i) {
        timeline->update(sixtieth);
        SCOPED_TRACE(i);
        // The expression groups as (i / 2) % 30. Update 59 leaves position 29.5 on frame 29, and
        // update 60 brings both back to 0.
        EXPECT_EQ(timeline->currentFrame, static_cast<uint32_t>(i / 2 % 30));
        EXPECT_FLOAT_EQ(timeline->position, static_cast<float>(i % 60) * 0.5f);
    }
    // Each update covers half a frame, so no catching up takes place and the owner hears nothing,
    // not even at the 30 frame changes.
    EXPECT_TRUE(watcher.frames.empty());
}

TEST_F(TimelineTest, WrapsFromTheLastFrameKeepingTheFraction) {
    timeline->gotoAndPlay(29);
    // Two updates of 0.6 frames take the position from 29 to 29.6 and then to 30.2, which wraps to
    // 0.2. Dropping the fraction at the wrap would make each loop run slightly long.
    timeline->update(0.6f * FRAME_TIME);
    EXPECT_EQ(timeline->currentFrame, 29u);
    timeline->update(0.6f * FRAME_TIME);
    EXPECT_EQ(timeline->currentFrame, 0u);
    EXPECT_NEAR(timeline->position, 0.2f, 1e-5f);
    EXPECT_TRUE(timeline->playing);
}

TEST_F(TimelineTest, ASecondOnTheClockPlaysEveryFrameOnceInOrder) {
    FakeClock clock;
    // The first reading is taken after the fake clock is set up, so that it and the later readings
    // come from the same source.
    double last = EngineClock::now();
    std::vector<uint32_t> seen{timeline->currentFrame};
    for (int32_t i = 0; i < 60; ++i) {
        // 16 or 17 ms, as a 60 Hz frame measures it.
        clock.advance(static_cast<uint32_t>((i + 1) * 1000 / 60 - i * 1000 / 60));
        // The difference is formed in double and narrowed only afterwards; narrowing the readings
        // first could lose milliseconds once the clock value is large.
        double now = EngineClock::now();
        timeline->update(static_cast<float>(now - last));
        last = now;
        // An update moves about half a frame, so most leave the frame as it was. Only changes are
        // recorded, which makes a skipped or repeated frame show up in the list.
        if (timeline->currentFrame != seen.back()) seen.push_back(timeline->currentFrame);
    }
    std::vector<uint32_t> expected;
    for (uint32_t f = 0; f < 30; ++f) expected.push_back(f);
    // The steps add up to exactly 1000 ms, so the last update comes round to frame 0 again.
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(watcher.frames.empty()) << "no update crossed two frames";
}

// In these cases a long update takes one step fewer than the whole frames its time covers, and the
// remainder is thrown away. 70 ms is 2.1 frames and steps once; four frames plus 5 ms is 4.15 and
// steps three times. The position then sits exactly on the last frame entered, with no fraction
// left over to speed up the next update.
TEST_F(TimelineTest, SeveralFramesInOneUpdateStepFrameByFrameAndDropTheRest) {
    struct Case {
        const char* what;
        uint32_t from;
        float ms;
        std::vector<uint32_t> steps;
    } cases[] = {
        {"70 ms steps once", 0, 70.0f, {1}},
        {"four frames step three times", 5, 4.0f * FRAME_TIME + 5.0f, {6, 7, 8}},
        {"the last frame wraps and goes on", 29, 4.0f * FRAME_TIME + 5.0f, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeline->gotoAndPlay(c.from);
        // The log is emptied after the goto, so that it holds nothing but the steps of the update
        // under test.
        watcher.frames.clear();
        watcher.targets.clear();
        timeline->update(c.ms);
        EXPECT_EQ(watcher.frames, c.steps);
        EXPECT_EQ(timeline->currentFrame, c.steps.back());
        EXPECT_EQ(timeline->position, static_cast<float>(c.steps.back()));
        // One event per step, each with the owner as its target.
        EXPECT_EQ(watcher.targets, std::vector<DisplayObject*>(c.steps.size(), owner));
        EXPECT_TRUE(timeline->playing);
    }
}

TEST_F(TimelineTest, CatchUpStepsLandExactlyOnTheNextFrame) {
    // From 0.09 the step's time in single precision would end at 0.99999994,
    // short of frame 1, and the stepping would stop there.
    timeline->update(3.0f);
    // 100 ms covers three frames, so two steps are due. Both happen only if the first lands on 1.0
    // exactly.
    timeline->update(100.0f);
    EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(timeline->currentFrame, 2u);
    EXPECT_EQ(timeline->position, 2.0f);
}

TEST_F(TimelineTest, CatchUpStopsWhenAnActionOrAListenerMovesThePlayhead) {
    {
        SCOPED_TRACE("a stop action");
        addAction(2, FrameAction::STOP);
        // Five frames of time would step through 1, 2, 3 and 4. The stop on frame 2 cuts this
        // short, yet frame 2 still gets its enter-frame event because it was entered.
        timeline->update(5.0f * FRAME_TIME);
        EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(timeline->currentFrame, 2u);
        EXPECT_FALSE(timeline->playing);
        timeline->actions.clear();
    }
    {
        SCOPED_TRACE("a listener's goto");
        watcher.frames.clear();
        // The jump to 20 ends the catch-up: the time left over is not spent playing on from there.
        // The log holds only frame 1, so the goto itself sends no enter-frame event; if it did,
        // this reaction would call itself again.
        watcher.react = [](Timeline* t, size_t) { t->gotoAndPlay(20); };
        timeline->gotoAndPlay(0);
        timeline->update(5.0f * FRAME_TIME);
        EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{1}));
        EXPECT_EQ(timeline->currentFrame, 20u);
        EXPECT_TRUE(timeline->playing);
    }
    {
        SCOPED_TRACE("a listener's stop");
        watcher.frames.clear();
        watcher.react = [](Timeline* t, size_t count) {
            // This goto names the frame the timeline is already on, so the frame number does not
            // change and only the playing flag does. The stepping has to notice that flag as well
            // as a moved playhead.
            if (count == 2) t->gotoAndStop(t->currentFrame);
        };
        timeline->gotoAndPlay(0);
        timeline->update(5.0f * FRAME_TIME);
        EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(timeline->currentFrame, 2u);
        EXPECT_FALSE(timeline->playing);
    }
}

TEST_F(TimelineTest, CatchUpEntersTheFrameAPlayFromActionNames) {
    {
        SCOPED_TRACE("the named frame stops");
        // A track alive on frame 10 only gets its object there.
        auto* track = new TimelineShapeElement(10, 1);
        timeline->addElement(track);
        addAction(5, FrameAction::PLAY_FROM, 10);
        addAction(10, FrameAction::STOP);
        timeline->gotoAndPlay(4);
        timeline->update(0.5f * FRAME_TIME);
        // From 4.5 the first step enters frame 5, whose action sets the position to 10. The second
        // step must enter 10 itself and not 11, or the stop there would never run and the track
        // would get no object.
        timeline->update(100.0f);
        EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{5, 10}));
        EXPECT_EQ(timeline->currentFrame, 10u);
        EXPECT_EQ(timeline->position, 10.0f);
        EXPECT_FALSE(timeline->playing);
        EXPECT_TRUE(timeline->activeElements.contains(track));
        EXPECT_EQ(owner->children.count(), 1);
        // Frame 10 must lose its stop action here, or the next block's stepping would end on 10
        // without reaching 11.
        timeline->actions.clear();
    }
    {
        // Frame 29 plays on from frame 10, backwards: the next long update
        // enters 10, then 11, and the stepping ends rather than going on for ever.
        SCOPED_TRACE("a jump backwards");
        watcher.frames.clear();
        addAction(29, FrameAction::PLAY_FROM, 10);
        timeline->gotoAndPlay(29);
        // The goto has already run the action on frame 29, so the position is 10 while frame 29 is
        // still shown.
        EXPECT_EQ(timeline->currentFrame, 29u);
        EXPECT_EQ(timeline->position, 10.0f);
        timeline->update(3.0f * FRAME_TIME);
        EXPECT_EQ(watcher.frames, (std::vector<uint32_t>{10, 11}));
        EXPECT_EQ(timeline->currentFrame, 11u);
        EXPECT_EQ(timeline->position, 11.0f);
        EXPECT_TRUE(timeline->playing);
    }
}

// The same 400 ms, however it is cut into updates, ends on the frame that
// a play-from names when that frame stops: it is entered, never skipped.
TEST_F(TimelineTest, TheFrameAPlayFromNamesIsEnteredWhateverTheUpdateLengths) {
    addAction(5, FrameAction::PLAY_FROM, 10);
    addAction(10, FrameAction::STOP);
    struct Split {
        // Each pair multiplies out to 400 ms, about 12 frames, which is more than enough to get
        // from frame 4 to the stop on frame 10. At 40 ms, or 1.2 frames, simply adding the time to
        // position 10 would give 11.2 and pass over the stop.
        int32_t updates;
        float ms;
    } splits[] = {{1, 400.0f}, {4, 100.0f}, {10, 40.0f}, {12, 400.0f / 12.0f}, {24, 400.0f / 24.0f}, {40, 10.0f}};
    for (const Split& split : splits) {
        SCOPED_TRACE(split.updates);
        // The previous split ended stopped on frame 10, so this goto both rewinds and starts play
        // again.
        timeline->gotoAndPlay(4);
        for (int32_t i = 0; i < split.updates; ++i) timeline->update(split.ms);
        EXPECT_EQ(timeline->currentFrame, 10u);
        EXPECT_EQ(timeline->position, 10.0f);
        EXPECT_FALSE(timeline->playing);
    }
    // A frame that plays on from itself holds the playhead at any rate.
    timeline->actions.clear();
    // At 20 ms the playhead stays within frame 4 and the action pulls it back from 4.6. At 40 ms
    // the time would carry it past frame 5, so here the named frame has to be entered again.
    addAction(4, FrameAction::PLAY_FROM, 4);
    for (float ms : {20.0f, 40.0f, 100.0f}) {
        SCOPED_TRACE(ms);
        timeline->gotoAndPlay(4);
        for (int32_t i = 0; i < 10; ++i) timeline->update(ms);
        EXPECT_EQ(timeline->currentFrame, 4u);
        EXPECT_TRUE(timeline->playing);
    }
}

TEST_F(TimelineTest, TimelinesOfNoneOrOneFrameStayOnFrameZero) {
    // With no frames there is nothing to divide by when wrapping, so 0 needs care of its own. Both
    // counts must turn the goto to 7 into frame 0, and 1000 ms must neither step nor push the
    // position to 1.
    for (uint32_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        timeline->frameCount = count;
        timeline->gotoAndPlay(7);
        timeline->update(1000.0f);
        EXPECT_EQ(timeline->currentFrame, 0u);
        EXPECT_LT(timeline->position, 1.0f);
        EXPECT_TRUE(watcher.frames.empty());
    }
}

TEST_F(TimelineTest, ElapsedTimesThatAreNegativeOrNotNumbersAreIgnored) {
    timeline->update(20.0f);
    // A NaN or infinity added to the position would stay there through every later update, and a
    // negative time would run the playhead backwards. Each is dropped, leaving the 0.6 frames from
    // the first update.
    for (float bad : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        timeline->update(bad);
        EXPECT_EQ(timeline->currentFrame, 0u);
        EXPECT_FLOAT_EQ(timeline->position, 20.0f / FRAME_TIME);
    }
}

TEST_F(TimelineTest, StopActionStopsOnItsFrameEveryTimeItIsReached) {
    addAction(5, FrameAction::STOP);
    // The ninth update reaches 5.4, and the stop action pulls the position back to exactly 5. The
    // remaining updates find the timeline stopped and change nothing.
    for (int32_t i = 0; i < 20; ++i) timeline->update(20.0f);
    EXPECT_FALSE(timeline->playing);
    EXPECT_EQ(timeline->currentFrame, 5u);
    EXPECT_EQ(timeline->position, 5.0f);
    // The goto starts play, but it also runs the actions of the frame it lands on, so the stop
    // takes effect again at once.
    timeline->gotoAndPlay(5);
    EXPECT_FALSE(timeline->playing);
    EXPECT_EQ(timeline->position, 5.0f);
    timeline->update(20.0f);
    EXPECT_EQ(timeline->position, 5.0f);
}

TEST_F(TimelineTest, ActionsFireOnEveryPlayingUpdateOfTheirFrame) {
    // Playing on from its own frame holds the playhead there.
    addAction(4, FrameAction::PLAY_FROM, 4);
    timeline->gotoAndPlay(4);
    // Each update adds 0.6, and the action resets 4.6 to 4. If actions ran only on entering a
    // frame, the second update would already reach 5.2.
    for (int32_t i = 0; i < 10; ++i) timeline->update(20.0f);
    EXPECT_EQ(timeline->currentFrame, 4u);
    EXPECT_EQ(timeline->position, 4.0f);
    EXPECT_TRUE(timeline->playing);
}

// The list is gone through once, comparing each action with the current frame at that moment.
// STOP_AT changes the frame immediately, so later entries are matched against the new one, but
// earlier entries are not tried again. PLAY_FROM changes only the position and sets playing.
// Targets wrap over 30 frames in both directions: 33 becomes 3 and -1 becomes 29.
TEST_F(TimelineTest, ActionsRunInStoredOrderAgainstTheFrameAsItStands) {
    struct Case {
        const char* what;
        std::vector<FrameAction> actions;
        uint32_t frame;
        float position;
        bool playing;
    } cases[] = {
        {"stop at",
         {{
             2,
             FrameAction::STOP_AT,
             7,
         }},
         7,
         7.0f,
         false},
        {"an action after the jump sees the new frame",
         {{2, FrameAction::STOP_AT, 7}, {7, FrameAction::PLAY_FROM, 12}},
         7,
         12.0f,
         true},
        {"an action before the jump was compared with the old frame",
         {{7, FrameAction::PLAY_FROM, 20}, {2, FrameAction::STOP_AT, 7}},
         7,
         7.0f,
         false},
        {"play from after a stop restarts", {{2, FrameAction::STOP}, {2, FrameAction::PLAY_FROM, 9}}, 2, 9.0f, true},
        {"stop at past the last frame wraps", {{2, FrameAction::STOP_AT, 33}}, 3, 3.0f, false},
        {"stop at before the first frame wraps", {{2, FrameAction::STOP_AT, -1}}, 29, 29.0f, false},
        {"an unknown kind does nothing", {{2, 4, 9}}, 2, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeline->actions.clear();
        for (const FrameAction& a : c.actions) timeline->addAction(a);
        timeline->gotoAndPlay(2);
        EXPECT_EQ(timeline->currentFrame, c.frame);
        EXPECT_EQ(timeline->position, c.position);
        EXPECT_EQ(timeline->playing, c.playing);
    }
}

TEST_F(TimelineTest, PlayFromMovesTheFrameOnlyAtTheNextAdvance) {
    // The shape lives on frame 3 only: it appears for the action's frame and
    // goes when the playhead reaches the action's argument.
    timeline->addLabel(3, "loop");
    timeline->addAction(FrameAction{3, FrameAction::PLAY_FROM, 10});
    timeline->addElement(new TimelineShapeElement(3, 1));
    timeline->gotoAndPlay("loop");
    EXPECT_EQ(timeline->currentFrame, 3u);
    EXPECT_EQ(timeline->position, 10.0f);
    EXPECT_TRUE(timeline->playing);
    EXPECT_EQ(owner->children.count(), 1);
    // Any time passing is enough: the position is already 10, so 10 ms brings the shown frame to
    // 10 and removes the shape.
    timeline->update(10.0f);
    EXPECT_EQ(timeline->currentFrame, 10u);
    EXPECT_EQ(owner->children.count(), 0);
}

// Out-of-range frames wrap, so 214 becomes 4. Stopping on frame 8 still lets its action move the
// position to 9, but the goto's stop outlasts the playing flag that action sets. The guard flag
// must be down again after each goto.
TEST_F(TimelineTest, GotosWrapAndSetThePlayingFlag) {
    addAction(8, FrameAction::PLAY_FROM, 9);
    struct Case {
        const char* what;
        bool stop;
        uint32_t frame;
        uint32_t expectedFrame;
        float position;
        bool playing;
    } cases[] = {
        {"stop past the end", true, 33, 3, 3.0f, false},
        {"play far past the end", false, 30 * 7 + 4, 4, 4.0f, true},
        {"stop on a frame that plays on", true, 8, 8, 9.0f, false},
        {"play on a frame that plays on", false, 8, 8, 9.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stop)
            timeline->gotoAndStop(c.frame);
        else
            timeline->gotoAndPlay(c.frame);
        EXPECT_EQ(timeline->currentFrame, c.expectedFrame);
        EXPECT_EQ(timeline->position, c.position);
        EXPECT_EQ(timeline->playing, c.playing);
        EXPECT_FALSE(timeline->gotoGuard);
    }
}

// A label covers its own frame and those after it until the next label, and the last one reaches
// to the end of the timeline. Frames before the first label give an empty string, not null.
TEST_F(TimelineTest, LabelsNameTheFramesUpToTheNextLabel) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, const char*>> labels;
        std::vector<std::pair<uint32_t, const char*>> expected;  // frame, label
    } cases[] = {
        {"from frame 0", {{0, "intro"}, {10, "loop"}}, {{0, "intro"}, {9, "intro"}, {10, "loop"}, {29, "loop"}}},
        {"nothing before the first", {{5, "a"}, {10, "b"}}, {{0, ""}, {4, ""}, {5, "a"}, {9, "a"}, {10, "b"}}},
        {"no labels", {}, {{0, ""}, {12, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeline->labels.clear();
        for (const auto& [frame, name] : c.labels) timeline->addLabel(frame, name);
        for (const auto& [frame, name] : c.expected) {
            timeline->gotoAndStop(frame);
            EXPECT_STREQ(timeline->getCurrentLabel().c_str(), name) << "frame " << frame;
        }
    }
}

// Names are compared case by case, and of two equal names the one stored first wins. An unknown
// name gives 0, the same answer as a label on frame 0, so a goto to it rewinds instead of doing
// nothing.
TEST_F(TimelineTest, LabelLookupTakesTheFirstExactNameElseFrameZero) {
    timeline->addLabel(4, "open");
    timeline->addLabel(12, "open");
    timeline->addLabel(20, "close");
    EXPECT_EQ(timeline->getLabelFrame("open"), 4u);
    EXPECT_EQ(timeline->getLabelFrame("close"), 20u);
    EXPECT_EQ(timeline->getLabelFrame("Close"), 0u);
    EXPECT_EQ(timeline->getLabelFrame("missing"), 0u);

    timeline->gotoAndStop("close");
    EXPECT_EQ(timeline->currentFrame, 20u);
    EXPECT_FALSE(timeline->playing);
    timeline->gotoAndPlay("missing");
    EXPECT_EQ(timeline->currentFrame, 0u);
    EXPECT_TRUE(timeline->playing);
}

TEST_F(TimelineTest, CloneCopiesFramesActionsAndLabelsAndStartsAfresh) {
    addAction(5, FrameAction::STOP);
    timeline->addLabel(3, "idle");
    // The source is moved and stopped first, to show that the copy takes over neither its frame
    // nor its stopped state.
    timeline->gotoAndStop(7);
    DisplayObjectContainer* other = make<DisplayObjectContainer>("other");
    Timeline* copy = timeline->clone(other);
    EXPECT_EQ(copy->frameCount, 30u);
    EXPECT_EQ(copy->currentFrame, 0u);
    EXPECT_EQ(copy->position, 0.0f);
    EXPECT_TRUE(copy->playing);
    EXPECT_EQ(copy->owner.get(), other);
    ASSERT_EQ(copy->actions.count(), 1);
    ASSERT_EQ(copy->labels.count(), 1);
    // Different character addresses show that the copy holds its own label text and does not share
    // the source's.
    EXPECT_NE(copy->labels[0].name.chars(), timeline->labels[0].name.chars());

    // Each plays on its own.
    for (int32_t i = 0; i < 10; ++i) copy->update(20.0f);
    EXPECT_EQ(copy->currentFrame, 5u);
    EXPECT_EQ(timeline->currentFrame, 7u);
    delete copy;
}
