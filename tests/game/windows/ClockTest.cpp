/*
 * Checks the clock puzzle, from its plain rules up to whole play-throughs in a window. The fixture
 * writes a small hall location with the puzzle's parts, and the tests drive it through its stages:
 * hands placed, time set, lock jammed, pick inserted, key taken. Progress lives in the CH4
 * variables, so a test can begin at a later stage by setting them before it calls open(). Results
 * are read back from those variables, the section goals, the messages and the listener counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/Clock.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kClockHall = R"(<screen><location><block id="start">
    <window id="clock" src="29_MINI_Clock" type="circle"/>
    <section id="Section 225"><goal value="hands"/></section>
    <section id="202"><goal value="open"/></section>
    <section id="Section 12"><goal value="key"/></section>
  </block></location></screen>)";

TEST(ClockRules, TheTimeIsRightOnlyStrictlyInsideBothRanges) {
    struct Case {
        float hour, minute;
        bool right;
    };
    const Case cases[] = {
        {95, 222, true},  {85.5f, 229.5f, true}, {105, 222, false}, {85, 222, false},
        {95, 215, false}, {95, 230, false},      {222, 95, false},  {Clock::kSetHour, Clock::kSetMinute, false}};
    for (const Case& c : cases) EXPECT_EQ(clockTimeIsRight(c.hour, c.minute), c.right) << c.hour << " " << c.minute;
}

TEST(ClockRules, APointerTurnIsTakenTheShortWayRound) {
    // Angles jump by a full circle at the pivot's left. From 3.0 to -2.9 radians the raw
    // difference is -5.9; adding 2 pi leaves about 0.383 radian, or 22.5 units. Without that the
    // hand would spin almost a full turn back.
    const float unit = 0.017f;
    // Half a radian either way across the pivot's left-hand side.
    EXPECT_NEAR(clockDragDelta(3.0f / unit, -2.9f / unit), (2.0f * 3.1415927f - 5.9f) / unit, 0.01f);
    EXPECT_NEAR(clockDragDelta(-2.9f / unit, 3.0f / unit), -(2.0f * 3.1415927f - 5.9f) / unit, 0.01f);
    EXPECT_NEAR(clockDragDelta(0.0f, 1.0f / unit), 1.0f / unit, 0.01f);
    // Straight below the pivot is a quarter turn, in units of 0.017 radian.
    EXPECT_NEAR(clockPointerAngle({100, 100}, {100, 150}), 1.5707964f / unit, 0.01f);
}

class ClockTest : public WindowKit {
protected:
    ClockTest() {
        writeWindowLocation(
            "hall", kClockHall, "29_MINI_Clock",
            {{"dial", 10, 10, 450},
             WindowPart{"lockAnim", 350, 50, 40}.animated(12, {{0, "hold"}, {1, "start"}, {10, "end"}}),
             WindowPart{"inside", 350, 150, 40}.animated(12, {{0, "hold"}, {1, "trigger1"}, {10, "end"}}),
             {"web", 350, 250, 40},
             {"key", 350, 300, 30},
             WindowPart{"hour", 150, 200, 60}.bitmapFace(),
             WindowPart{"minute", 150, 320, 60}.bitmapFace()});
    }
    void open() { openFresh("clock"); }
    Clock* clock() { return dynamic_cast<Clock*>(window("clock")->puzzle.get()); }
    QV::DisplayObject* at(const char* name) { return windowPart("clock", name); }
    float rotation(const char* hand) { return at(hand)->getRotation(); }
    // Presses the hand and moves the pointer round its centre until the hand
    // has turned by the degrees; the release is left to the caller.
    void turn(const char* hand, float degrees) {
        wait(200);
        press(hand);
        // The drag circles the hand's own origin, starting from the middle of its screen
        // rectangle, so the radius stays fixed and only the angle changes.
        QV::Point pivot = at(hand)->localToGlobal({0, 0});
        const QV::Rect& r = at(hand)->screenRect;
        float x = r.x + r.width / 2 - pivot.x, y = r.y + r.height / 2 - pivot.y;
        float radius = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
        float sweep = degrees * kClockAngleUnit;
        // The path is cut into steps because the clock takes each pointer move the short way
        // round. A turn of 222 is about 3.77 radians, more than half a circle, and in one jump
        // would count as a turn the other way; a twelfth of it is about 0.31 radian.
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            float a = angle + sweep * static_cast<float>(i) / steps;
            driver->movePointer(pivot.x + radius * std::cos(a), pivot.y + radius * std::sin(a));
            frame();
        }
    }
    void letGo() {
        driver->release();
        frame();
    }
    // Opens the jammed clock and frees its clockwork with the pick.
    void insertThePick() {
        // Both earlier stages are marked done, so the dial's next need is the pick.
        setVariable("CH4_CLOCKHANDS_PLACED", "true");
        setVariable("CH4_MINI_CLICK_TIME_SET", "true");
        open();
        holdItem("Pick");
        wait(200);
        click("dial");
    }
    void setTime(float hour, float minute) {
        // Each hand is turned by the difference from where it stands, so the call works from an
        // earlier pose and may turn backwards: from 120 to 95 is -25.
        turn("hour", hour - rotation("hour"));
        letGo();
        turn("minute", minute - rotation("minute"));
        letGo();
    }
};

TEST_F(ClockTest, TheHandsComeFromTheInventoryThroughTheBlocker) {
    open();
    ASSERT_TRUE(clock());
    EXPECT_FALSE(at("hour")->visible);
    EXPECT_FALSE(at("web")->visible);
    ASSERT_TRUE(PuzzleState::handsBlocker(*clock()));
    click("dial");
    EXPECT_EQ(shownMessage(), "NEED_CLOCKHANDS");
    holdItem("ClockHands");
    wait(200);
    click("dial");
    EXPECT_EQ(getVariable("CH4_CLOCKHANDS_PLACED"), "true");
    EXPECT_EQ(game->hud->itemCount("ClockHands"), 0);
    EXPECT_EQ(goals(), (Lines{"hands"}));
    EXPECT_EQ(PuzzleState::handsBlocker(*clock()), nullptr);
    EXPECT_TRUE(at("hour")->visible);
    EXPECT_TRUE(at("minute")->visible);
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/CH4/sfx_clockhands.ogg"}));
    closeClean("clock");
}

TEST_F(ClockTest, HandsDraggedToTheTimeRunTheLockWhichJamsUntilThePickFreesTheKey) {
    setVariable("CH4_CLOCKHANDS_PLACED", "true");
    open();
    // A wrong time changes nothing.
    setTime(120, 222);
    EXPECT_NEAR(rotation("hour"), 120.0f, 1.0f);
    EXPECT_NEAR(rotation("minute"), 222.0f, 1.0f);
    EXPECT_EQ(getVariable("CH4_MINI_CLICK_TIME_SET"), "false");
    EXPECT_EQ(PuzzleState::lockAnim(*clock())->timeline->getCurrentLabel(), "hold");
    // The clock listens to the game's mouse moves only while a hand is held, so none may be left
    // after the release.
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), 0);

    setTime(95, 222);
    EXPECT_EQ(getVariable("CH4_MINI_CLICK_TIME_SET"), "true");
    // The right time starts the lock animation, and the message that it is stuck comes with its
    // end. By then its frame listener must be gone as well.
    wait(500);
    EXPECT_EQ(PuzzleState::lockAnim(*clock())->timeline->getCurrentLabel(), "end");
    EXPECT_FALSE(PuzzleState::lockAnim(*clock())->timeline->playing);
    EXPECT_EQ(shownMessage(), "CH4_CLOCK_STUCK");
    EXPECT_EQ(PuzzleState::lockAnim(*clock())->listenerCount(QV::EVENT_ENTER_FRAME), 0);

    wait(200);
    click("dial");
    EXPECT_EQ(shownMessage(), "NEED_ICE_PICK");
    holdItem("Pick");
    wait(200);
    click("dial");
    // The pick is stored at once, while the section waits for the clockwork to finish turning.
    EXPECT_EQ(getVariable("CH4_PICK_INSERTED"), "true");
    EXPECT_TRUE(at("web")->visible);
    EXPECT_TRUE(at("key")->visible);
    wait(500);
    EXPECT_EQ(goals(), (Lines{"open"}));
    EXPECT_EQ(PuzzleState::inside(*clock())->timeline->getCurrentLabel(), "end");
    wait(200);
    click("key");
    EXPECT_FALSE(at("key")->visible);
    EXPECT_EQ(goals(), (Lines{"open", "key"}));
    closeClean("clock");
}

TEST_F(ClockTest, ReopeningRestoresTheSetTimeAndThenTheOpenClockwork) {
    setVariable("CH4_CLOCKHANDS_PLACED", "true");
    setVariable("CH4_MINI_CLICK_TIME_SET", "true");
    open();
    EXPECT_NEAR(rotation("hour"), Clock::kSetHour, 0.01f);
    EXPECT_NEAR(rotation("minute"), Clock::kSetMinute, 0.01f);
    EXPECT_EQ(PuzzleState::lockAnim(*clock())->timeline->getCurrentLabel(), "hold");
    click("dial");
    EXPECT_EQ(shownMessage(), "NEED_ICE_PICK");
    closeClean("clock");

    // With just the variable set, the clockwork opens already finished and its section does not
    // run: the goals hold the key alone.
    setVariable("CH4_PICK_INSERTED", "true");
    open();
    EXPECT_EQ(PuzzleState::inside(*clock())->timeline->getCurrentLabel(), "end");
    EXPECT_TRUE(at("web")->visible);
    EXPECT_TRUE(at("key")->visible);
    EXPECT_EQ(window("clock")->content->listenerCount(QV::EVENT_CLICK), 0);
    click("key");
    EXPECT_EQ(goals(), (Lines{"key"}));
    closeClean("clock");
}

TEST_F(ClockTest, TheWindowStaysOpenWhileTheFreedClockworkTurnsSoItsSectionRuns) {
    insertThePick();
    EXPECT_EQ(getVariable("CH4_PICK_INSERTED"), "true");
    // The close is refused while the clockwork turns; the pick is already spent and the section
    // that follows the turn is still to come.
    click("close");
    ASSERT_TRUE(clock());
    wait(500);
    EXPECT_EQ(goals(), (Lines{"open"}));
    closeClean("clock");

    open();
    EXPECT_TRUE(at("key")->visible);
    closeClean("clock");
    EXPECT_EQ(goals(), (Lines{"open"}));
}

// The clockwork's turn cannot end early: a save written meanwhile holds it
// under way, and the next opening ends it with its section.
TEST_F(ClockTest, EndedWhileTheClockworkTurnsTheNextOpeningRunsItsSectionOnce) {
    insertThePick();
    ASSERT_EQ(PuzzleState::inside(*clock())->timeline->getCurrentLabel(), "trigger1");
    // The program ends after the pick is spent but before the section runs, so the variable is
    // ahead of the goals and the next opening has to catch up.
    exitProgram();
    EXPECT_EQ(getVariable("CH4_PICK_INSERTED"), "true");
    EXPECT_FALSE(hasInventoryItem("Pick"));
    EXPECT_EQ(goals(), Lines{});

    continueGame();
    open();
    frame();
    EXPECT_EQ(goals(), (Lines{"open"}));
    EXPECT_EQ(PuzzleState::inside(*clock())->timeline->getCurrentLabel(), "end");
    click("key");
    EXPECT_EQ(goals(), (Lines{"open", "key"}));
    closeClean("clock");
    open();
    wait(200);
    closeClean("clock");
    EXPECT_EQ(goals(), (Lines{"open", "key"}));
}

TEST_F(ClockTest, ClosedMidDragOrMidAnimationTheGameKeepsNoListenerOfTheClock) {
    setVariable("CH4_CLOCKHANDS_PLACED", "true");
    open();
    int32_t moves = game->listenerCount(QV::EVENT_MOUSE_MOVE), ups = game->listenerCount(QV::EVENT_MOUSE_UP);
    turn("hour", 30);
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), moves + 1);
    closeClean("clock");
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_MOVE), moves);
    EXPECT_EQ(game->listenerCount(QV::EVENT_MOUSE_UP), ups);
    // The pointer is still down from the drag that the close cut short.
    letGo();

    open();
    setTime(95, 222);
    closeClean("clock");
    // 600 ms is longer than the 500 ms in which the lock ran to its end in the earlier test, so a
    // message still pending would have shown by now.
    wait(600);
    EXPECT_EQ(messageBoxes, Lines{});
    EXPECT_EQ(getVariable("CH4_PICK_INSERTED"), "false");
}

}  // namespace
