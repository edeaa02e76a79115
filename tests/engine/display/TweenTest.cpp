/*
 * Steps tweens by hand on a fake clock and checks the values they write, the moment they end and
 * what becomes of their callbacks. The frame helper moves the clock and then runs one pass over
 * the running tweens, so each test decides exactly how much time a pass sees. The tween list is
 * global and remembers targets and callback objects, so TearDown empties it before the fixture's
 * objects go. Later tests change the list during a pass, through callbacks that start, kill or
 * delete, and depend on tweens running in the order in which they were added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/EngineClock.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Tween.h"
#include "tests/support/DisplayFixture.h"
#include "tests/support/FakeClock.h"

using namespace QV;
using QV::test::DisplayFixture;
using QV::test::FakeClock;

namespace {

// Records every alpha write, to see exactly which steps ran.
struct AlphaProbe : DisplayObject {
    std::vector<float> writes;
    void setAlpha(float value) override {
        // The base runs first, so the alpha really changes and the log holds just the values
        // passed in.
        DisplayObject::setAlpha(value);
        writes.push_back(value);
    }
};

// Stands in for a text field of `length` characters.
struct TypedText : DisplayObject {
    int32_t length = 10;
    // -1 stands for all characters being shown, whatever the length.
    int32_t visibleCharacters = -1;
    int32_t getVisibleCharacters() const override { return visibleCharacters; }
    void setVisibleCharacters(int32_t count) override { visibleCharacters = count; }
    int32_t getCharacterCount() const override { return length; }
};

// A plain type without handle support, so a tween cannot notice that it has gone. It must outlive
// every tween that names it, which the fixture ensures by killing them in TearDown.
struct TweenReceiver {
    std::vector<std::string> calls;
    std::string name = "done";
    DisplayObject* target = nullptr;
    void done() { calls.push_back(name); }
    // Adds to the tween list while updateTweens is still going through it.
    void startAlphaTween() {
        calls.push_back(name);
        tweenTo(target, 1.0f, TWEEN_ALPHA, 1.0f);
    }
    // Takes tweens out of the list while updateTweens is still going through it.
    void killTarget() {
        calls.push_back(name);
        killTweensOf(target);
    }
};

// A handle-supported callback object (a puzzle, a window, a scene entity),
// writing to a log that outlives it. It may delete another one when called.
struct OwnedReceiver : HandleSupported {
    std::vector<std::string>* log = nullptr;
    std::string name;
    OwnedReceiver* victim = nullptr;
    OwnedReceiver(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void done() {
        log->push_back(name);
        // Clearing the pointer afterwards keeps a second call from deleting the same object twice.
        delete victim;
        victim = nullptr;
    }
};

class TweenTest : public DisplayFixture {
protected:
    void TearDown() override {
        // Has to come first: tweens left by a test still refer to the listener and to objects that
        // the base TearDown may delete.
        killAllTweens();
        DisplayFixture::TearDown();
    }
    // Advances the clock, then runs one frame's tween step.
    void frame(uint32_t ms) {
        // The clock moves before the update, so the tweens already see the new time. In the other
        // order each step would lag one frame behind.
        clock.advance(ms);
        updateTweens();
    }
    FakeClock clock;
    TweenReceiver listener;
};

}  // namespace

TEST_F(TweenTest, LinearAlphaReachesItsEndExactlyThenCallsBackOnce) {
    auto* o = make<DisplayObject>("o");
    tweenToCallback(o, 0.5f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::done);
    EXPECT_TRUE(isTweening(o));
    frame(250);
    EXPECT_NEAR(o->alpha, 0.5f, 1e-5f);
    EXPECT_TRUE(listener.calls.empty());
    // At 499 of 500 ms alpha is still about 0.002. The last millisecond must then give exactly 0,
    // without a rounding rest.
    frame(249);
    EXPECT_GT(o->alpha, 0.0f);
    frame(1);
    EXPECT_EQ(o->alpha, 0.0f);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(isTweening(o));
    // The tween has left the list, so more time brings no second call.
    frame(500);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(TweenTest, LateFrameLandsOnTheEndValue) {
    auto* o = make<DisplayObject>("o");
    o->setX(10);
    tweenTo(o, 1.0f, TWEEN_X, 20.0f);
    // Progress is held at 1. Without that, five seconds on a one-second tween would carry x from
    // 10 to 60.
    frame(5000);
    EXPECT_EQ(o->localMatrix.tx, 20.0f);
    EXPECT_FALSE(isTweening(o));
}

TEST_F(TweenTest, BackOutOvershootsThenSettles) {
    auto* o = make<DisplayObject>("o");
    tweenTo(o, 1.0f, TWEEN_Y, 100.0f, EASE_BACK_OUT);
    float highest = 0.0f;
    // 99 steps of 10 ms stop just before the end, so the peak is taken from the running curve. It
    // passes the end value by about a tenth: 110 for a way of 100. The step after the loop lands
    // on 100 exactly.
    for (int step = 0; step < 99; ++step) {
        frame(10);
        highest = std::max(highest, o->localMatrix.ty);
    }
    EXPECT_NEAR(highest, 110.0f, 1.0f);
    frame(10);
    EXPECT_EQ(o->localMatrix.ty, 100.0f);
}

TEST_F(TweenTest, EachPropertyIsWrittenWhereItBelongs) {
    struct Case {
        const char* what;
        int32_t property;
        float scale;  // of the object before the tween
        float end;
        // Lambdas without captures convert to plain function pointers, so each row can bring its
        // own way of reading the result.
        float (*read)(DisplayObject*);
        float quarterWay;
    };
    // Each row is read at a quarter of the time, where a linear tween has gone a quarter of the
    // way: scale 1 to 3 gives 1 + 2 * 0.25 = 1.5. In the rows that start from 2, the product 2 * 2
    // = 4 goes to 0 and gives 4 - 4 * 0.25 = 3 on both axes.
    const Case cases[] = {
        {"x", TWEEN_X, 1, 40, [](DisplayObject* o) { return o->localMatrix.tx; }, 10},
        {"y", TWEEN_Y, 1, -40, [](DisplayObject* o) { return o->localMatrix.ty; }, -10},
        {"rotation", TWEEN_ROTATION, 1, 80, [](DisplayObject* o) { return o->getRotation(); }, 20},
        {"scale x", TWEEN_SCALE_X, 1, 3, [](DisplayObject* o) { return o->getScaleX(); }, 1.5f},
        {"scale y", TWEEN_SCALE_Y, 1, 3, [](DisplayObject* o) { return o->getScaleY(); }, 1.5f},
        // Starts from the product of the scales: 4, not 2.
        {"scale from 2", TWEEN_SCALE, 2, 0, [](DisplayObject* o) { return o->getScaleX(); }, 3},
        {"scale from 2, y axis", TWEEN_SCALE, 2, 0, [](DisplayObject* o) { return o->getScaleY(); }, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* o = make<DisplayObject>(k.what);
        o->localMatrix.setScale(k.scale);
        tweenTo(o, 1.0f, k.property, k.end);
        frame(250);
        EXPECT_NEAR(k.read(o), k.quarterWay, 1e-4f);
        frame(750);
        EXPECT_NEAR(k.read(o), k.end, 1e-4f);
        EXPECT_FALSE(isTweening(o));
    }
}

TEST_F(TweenTest, PositionAlsoMovesTheProvisionalScreenRect) {
    auto* o = make<DisplayObject>("o");
    o->screenRect = {0, 0, 20, 10};
    tweenTo2(o, 1.0f, TWEEN_X, 100.0f, TWEEN_Y, 50.0f);
    frame(1000);
    // The rectangle is kept centred on the position: 100 - 20 / 2 = 90 across and 50 - 10 / 2 = 45
    // down.
    EXPECT_EQ(o->screenRect.x, 90.0f);
    EXPECT_EQ(o->screenRect.y, 45.0f);
}

TEST_F(TweenTest, LockedAxisStaysButTheTweenStillEnds) {
    auto* o = make<DisplayObject>("o");
    o->setPosition(5, 6);
    o->lockX = 1;
    // Both axes share one tween, so there is one callback. The lock on x must not hold back y or
    // the end.
    tweenTo2Callback(o, 0.5f, TWEEN_X, 100.0f, TWEEN_Y, 60.0f, &listener, &TweenReceiver::done);
    frame(500);
    EXPECT_EQ(o->localMatrix.tx, 5.0f);
    EXPECT_EQ(o->localMatrix.ty, 60.0f);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(TweenTest, UnknownPropertyWritesNothingAndStillEnds) {
    auto* o = make<AlphaProbe>("o");
    Matrix before = o->localMatrix;
    // 99 is not a property the tweens know. The probe would show a write to alpha, and the two
    // matrix values a write to position or scale.
    tweenToCallback(o, 0.1f, 99, 50.0f, &listener, &TweenReceiver::done);
    frame(100);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_TRUE(o->writes.empty());
    EXPECT_EQ(o->localMatrix.tx, before.tx);
    EXPECT_EQ(o->localMatrix.a, before.a);
}

TEST_F(TweenTest, VisibleCharactersTypeInAndEndShowingAll) {
    auto* text = make<TypedText>("text");
    text->visibleCharacters = 0;
    tweenTo(text, 1.0f, TWEEN_VISIBLE_CHARS, static_cast<float>(text->length));
    frame(450);
    EXPECT_EQ(text->visibleCharacters, 4);  // 4.5 truncated
    frame(550);
    // The end value equals the number of characters, so it is stored as -1, for all of them.
    EXPECT_EQ(text->visibleCharacters, -1);

    // Shrinking from "all" starts at -1.
    tweenTo(text, 1.0f, TWEEN_VISIBLE_CHARS, 3.0f);
    frame(500);
    EXPECT_EQ(text->visibleCharacters, 1);  // -1 + 4 * 0.5
    frame(500);
    // 3 is less than the length of 10, so the end value stays as it is and does not turn into -1.
    EXPECT_EQ(text->visibleCharacters, 3);

    // Objects without characters take no harm.
    auto* plain = make<DisplayObject>("plain");
    // A plain display object falls back on the base versions of the character methods; the tween
    // runs its time and ends.
    tweenTo(plain, 0.5f, TWEEN_VISIBLE_CHARS, 5.0f);
    frame(500);
    EXPECT_FALSE(isTweening(plain));
}

TEST_F(TweenTest, ArcLeavesHorizontallyAndArrivesVertically) {
    auto* o = make<DisplayObject>("o");
    tweenArcCallback(o, 1.0f, 100.0f, 100.0f, &listener, &TweenReceiver::done);
    frame(500);
    // The numbers fit a cubic curve from (0, 0) to (100, 100) with control points (50, 0) and
    // (100, 50). Halfway, x is 3/8 * 50 + 3/8 * 100 + 1/8 * 100 = 68.75 and y is 3/8 * 50 + 1/8 *
    // 100 = 31.25.
    EXPECT_NEAR(o->localMatrix.tx, 68.75f, 1e-4f);
    EXPECT_NEAR(o->localMatrix.ty, 31.25f, 1e-4f);
    frame(500);
    EXPECT_EQ(o->localMatrix.tx, 100.0f);
    EXPECT_EQ(o->localMatrix.ty, 100.0f);
    EXPECT_EQ(listener.calls.size(), 1u);

    // Near the start it has moved across more than down, near the end down more than across.
    auto* p = make<DisplayObject>("p");
    tweenArc(p, 1.0f, 100.0f, 100.0f);
    frame(50);
    EXPECT_GT(p->localMatrix.tx, 10.0f * p->localMatrix.ty);
    // Now at 950 of 1000 ms, as far from the end as the first check was from the start.
    frame(900);
    EXPECT_GT(100.0f - p->localMatrix.ty, 0.0f);
    EXPECT_GT(100.0f - p->localMatrix.ty, 10.0f * (100.0f - p->localMatrix.tx));
}

TEST_F(TweenTest, BezierWithoutAPathEasesLinearly) {
    auto* o = make<DisplayObject>("o");
    tweenTo(o, 1.0f, TWEEN_ALPHA, 0.0f, EASE_BEZIER);
    frame(250);
    // With no curve to follow, alpha falls in a straight line: 1 - 0.25.
    EXPECT_NEAR(o->alpha, 0.75f, 1e-5f);
    frame(750);
    EXPECT_EQ(o->alpha, 0.0f);
}

TEST_F(TweenTest, ZeroDurationEndsAtOnceWithoutNaN) {
    auto* o = make<DisplayObject>("o");
    o->localMatrix.setScale(2);
    tweenToCallback(o, 0.0f, TWEEN_SCALE, 1.0f, &listener, &TweenReceiver::done);
    tweenTo(o, 0.0f, TWEEN_ROTATION, 90.0f, EASE_BACK_OUT);
    // Elapsed time and duration are both 0 here, so a plain division would give NaN and spoil the
    // matrix. The tweens have to count as finished instead, with either easing.
    updateTweens();  // no time has passed
    EXPECT_EQ(o->getScaleX(), 1.0f);
    EXPECT_NEAR(o->getRotation(), 90.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(o->localMatrix.a));
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(isTweening(o));
}

TEST_F(TweenTest, LaterTweenOfTheSamePropertyWins) {
    auto* o = make<DisplayObject>("o");
    tweenTo(o, 1.0f, TWEEN_X, 100.0f);
    tweenTo(o, 1.0f, TWEEN_X, -100.0f);
    frame(500);
    // Both tweens run and neither replaces the other. At half time the first writes 50, then the
    // second, added later, writes -50 over it.
    EXPECT_EQ(o->localMatrix.tx, -50.0f);
}

TEST_F(TweenTest, KillingRemovesWithoutCallingBack) {
    auto* a = make<DisplayObject>("a");
    auto* b = make<DisplayObject>("b");
    tweenToCallback(a, 1.0f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::done);
    tweenToCallback(a, 1.0f, TWEEN_X, 10.0f, &listener, &TweenReceiver::done);
    tweenToCallback(b, 1.0f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::done);
    // Takes out both tweens of a, whatever their property, and leaves the one of b.
    killTweensOf(a);
    EXPECT_FALSE(isTweening(a));
    EXPECT_TRUE(isTweening(b));
    frame(1000);
    EXPECT_EQ(a->alpha, 1.0f);
    EXPECT_EQ(b->alpha, 0.0f);
    // The single call comes from b, whose tween ran to its end.
    EXPECT_EQ(listener.calls.size(), 1u);

    tweenToCallback(a, 1.0f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::done);
    tweenToCallback(b, 1.0f, TWEEN_ALPHA, 1.0f, &listener, &TweenReceiver::done);
    killAllTweens();
    EXPECT_FALSE(isTweening(a));
    EXPECT_FALSE(isTweening(b));
    frame(1000);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweens) {
    auto* o = new DisplayObject();
    // Read while the object is alive, so its own handle block is included. The count must fall
    // below this number after the delete, which it could not do if a tween still held the block.
    int32_t blocks = HandleBlock::liveBlocks;
    tweenToCallback(o, 1.0f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::done);
    delete o;
    EXPECT_LT(HandleBlock::liveBlocks, blocks);  // no tween holds its block any more
    frame(1000);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(TweenTest, ACallbackObjectThatHasGoneIsNotCalledAndItsTweenStillEnds) {
    auto* o = make<DisplayObject>("o");
    auto* target = make<DisplayObject>("target");
    std::vector<std::string> calls;
    auto* gone = new OwnedReceiver(&calls, "gone");
    auto* killer = new OwnedReceiver(&calls, "killer");
    auto* victim = new OwnedReceiver(&calls, "victim");
    OwnedReceiver alive(&calls, "alive");
    // The killer's tween is added before the victim's, so within one pass the victim is deleted
    // just before its own tween ends.
    killer->victim = victim;
    tweenToCallback(o, 0.5f, TWEEN_ALPHA, 0.0f, gone, &OwnedReceiver::done);
    tweenTo2Callback(o, 0.5f, TWEEN_X, 10.0f, TWEEN_Y, 20.0f, gone, &OwnedReceiver::done);
    tweenArcCallback(o, 0.5f, 30.0f, 40.0f, gone, &OwnedReceiver::done);
    // Its target goes too: the record is dropped at the next step.
    tweenToCallback(target, 0.5f, TWEEN_ALPHA, 0.0f, gone, &OwnedReceiver::done);
    // An earlier callback in the same pass deletes a later one's object.
    tweenToCallback(o, 0.5f, TWEEN_ROTATION, 90.0f, killer, &OwnedReceiver::done);
    tweenToCallback(o, 0.5f, TWEEN_SCALE_X, 2.0f, victim, &OwnedReceiver::done);
    tweenToCallback(o, 0.5f, TWEEN_SCALE_Y, 3.0f, &alive, &OwnedReceiver::done);
    // All callback tweens of this object are still running. They must finish and write their end
    // values, and leave out the call.
    delete gone;
    delete target;
    frame(500);
    // The log shows order as well as number: gone and victim are missing, and alive, which comes
    // after both, is still reached.
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "alive"}));
    EXPECT_FALSE(isTweening(o));
    EXPECT_EQ(o->alpha, 0.0f);
    EXPECT_EQ(o->localMatrix.tx, 30.0f);  // the arc, the last writer of x
    // The victim's tween wrote its end value although its callback object had been deleted earlier
    // in the pass.
    EXPECT_FLOAT_EQ(o->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(o->getScaleY(), 3.0f);
    // The victim was already deleted by the killer's callback, and alive lives on the stack, so
    // this is the one left to free.
    delete killer;
}

TEST_F(TweenTest, NullTargetStartsNothing) {
    tweenTo(nullptr, 1.0f, TWEEN_X, 1.0f);
    tweenTo2(nullptr, 1.0f, TWEEN_X, 1.0f, TWEEN_Y, 1.0f);
    tweenArc(nullptr, 1.0f, 1.0f, 1.0f);
    tweenToCallback(nullptr, 1.0f, TWEEN_X, 1.0f, &listener, &TweenReceiver::done);
    tweenArcCallback(nullptr, 1.0f, 1.0f, 1.0f, &listener, &TweenReceiver::done);
    // The lower-level entry point has to take null too, as the helpers above do.
    addTween(nullptr);
    frame(1000);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(isTweening(nullptr));
}

TEST_F(TweenTest, TweenStartedByACallbackRunsInTheSamePassAtItsStart) {
    auto* o = make<AlphaProbe>("o");
    listener.target = o;
    // The callback adds a tween of the same property to the end of the list while the pass is
    // still running, so the same pass reaches it. It starts from the 0 just written, which is why
    // 0 is recorded twice.
    tweenToCallback(o, 0.5f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::startAlphaTween);
    frame(500);
    EXPECT_EQ(o->writes, (std::vector<float>{0.0f, 0.0f}));  // the end, then the new tween at p = 0
    frame(500);
    // Half of the new one-second tween from 0 to 1. Its time counts from the callback, not from
    // the start of the first tween.
    EXPECT_EQ(o->writes.back(), 0.5f);
}

TEST_F(TweenTest, CallbackMayKillTheTweensThatFollow) {
    auto* a = make<DisplayObject>("a");
    auto* b = make<DisplayObject>("b");
    listener.target = b;
    // With no duration it ends in the first pass, before b's tween, next in the list, has had its
    // turn. Killing that one shifts a's second tween into the free place, and the pass must not
    // skip it.
    tweenToCallback(a, 0.0f, TWEEN_ALPHA, 0.0f, &listener, &TweenReceiver::killTarget);
    tweenTo(b, 1.0f, TWEEN_ALPHA, 0.0f);
    tweenTo(a, 1.0f, TWEEN_X, 10.0f);
    frame(500);
    EXPECT_EQ(b->alpha, 1.0f);
    EXPECT_EQ(a->localMatrix.tx, 5.0f);  // the one behind it moved down and still ran
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(TweenTest, PausedClockHoldsEveryTween) {
    auto* o = make<DisplayObject>("o");
    tweenTo(o, 1.0f, TWEEN_X, 100.0f);
    frame(250);
    // The fake clock goes on, but the engine clock the tweens read stands still. If the 5000 ms
    // counted, x would have reached 100; instead 250 + 250 ms give 50.
    EngineClock::pause();
    frame(5000);
    EXPECT_EQ(o->localMatrix.tx, 25.0f);
    EngineClock::resume();
    frame(250);
    EXPECT_EQ(o->localMatrix.tx, 50.0f);
    EXPECT_TRUE(isTweening(o));
}
