/*
 * Plays a lock that first needs an eye from the inventory and then three pins pressed in the order
 * 3, 1, 2. The order rule is tried alone on code strings, then the fixture drives the window
 * through presses, warnings and closings in mid-animation. An accepted press locks input and plays
 * an animation, and the pin joins the code only when that ends, so the tests wait 400 ms between
 * steps. The eye is kept in a variable, the pins are not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/windows/DressingRoomDoor.h"
#include "tests/support/session/WindowKit.h"
#include "tests/support/session/PuzzleState.h"

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;
using QV::test::WindowKit;
using QV::test::WindowPart;

namespace {

constexpr const char* kDressingRoomDoorHall = R"(<screen><location>
  <block id="start">
    <window id="lock" src="33_MINI_DressingRoomDoor" type="circle"/>
    <section id="315"><goal value="door open"/></section>
  </block>
</location></screen>)";

constexpr const char* kFlick = "Sfx data/audio/SFX/CH5/sfx_flick.ogg";
constexpr const char* kPin = "Sfx data/audio/SFX/CH5/sfx_small_click.ogg";

// Each press animation runs seven frames, well inside 400 ms.
std::vector<WindowPart> lockArt() {
    std::vector<WindowPart> parts{{"door", 20, 20, 360}, WindowPart("eye", 60, 60, 40).animated(10, {{1, "trigger1"}, {8, "end"}})};
    for (int n = 1; n <= 3; ++n)
        parts.push_back(WindowPart("pin" + std::to_string(n), 80.0f * static_cast<float>(n), 200, 30)
                            .animated(10, {{0, "hold"}, {1, "trigger1"}, {8, "end"}})
                            .bitmapFace());
    return parts;
}

class DressingRoomDoorTest : public WindowKit {
protected:
    DressingRoomDoorTest() {
        writeWindowLocation("hall", kDressingRoomDoorHall, "33_MINI_DressingRoomDoor", lockArt());
    }

    void open() { openFresh("lock"); }
    DressingRoomDoor* lock() { return dynamic_cast<DressingRoomDoor*>(window("lock")->puzzle.get()); }
    QV::Sprite* pin(int n) { return dynamic_cast<QV::Sprite*>(windowPart("lock", "pin" + std::to_string(n))); }
    std::string label(QV::Sprite* clip) { return text(clip->timeline->getCurrentLabel()); }
    // Each pin pressed and its animation played out.
    void pressPins(const std::string& pins) {
        for (char p : pins) {
            tap(std::string("pin") + p);
            wait(400);
        }
    }
    // Setting the variable before opening skips the eye's animation, so the pins are ready at
    // once.
    void eyeIn() {
        setVariable("CH5_INSERTED_ALLSEINGEYE", "true");
        open();
    }
    // The state a fresh start or a reset must reach: no code, and three pins that take clicks and
    // stand at their rest label.
    void expectArmed() {
        EXPECT_EQ(text(PuzzleState::code(*lock())), "");
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(pin(n)->mouseEnabled) << n;
            EXPECT_EQ(pin(n)->hitTestMode, 1) << n;
            EXPECT_EQ(label(pin(n)), "hold") << n;
        }
    }
};

TEST(DressingRoomPinRule, EveryPressMustFollowTheCombination) {
    struct Row {
        const char* code;
        PinOrder order;
    };
    // Each beginning of 312, the empty code among them, counts as started. The first pin out of
    // place makes it wrong at once, so 32 fails without a third press, and an extra pin fails as
    // well, as in 3122.
    for (const Row& row : {Row{"", PinOrder::Started}, Row{"3", PinOrder::Started}, Row{"31", PinOrder::Started},
                           Row{"312", PinOrder::Complete}, Row{"1", PinOrder::Wrong}, Row{"32", PinOrder::Wrong},
                           Row{"313", PinOrder::Wrong}, Row{"3122", PinOrder::Wrong}})
        EXPECT_EQ(checkPinOrder(row.code), row.order) << row.code;
}

TEST_F(DressingRoomDoorTest, TheEyeFromTheInventoryGoesInAndArmsThePins) {
    open();
    ASSERT_TRUE(lock());
    EXPECT_FALSE(pin(1)->mouseEnabled);
    moveTo("door");
    EXPECT_EQ(cursorNames(), (Lines{"spyglass"}));
    tap("door");
    EXPECT_EQ(shownMessage(), "CH5_NEED_ALL_SEEING_EYE");
    EXPECT_EQ(getVariable("CH5_INSERTED_ALLSEINGEYE"), "false");

    game->hud->addItem("AllSeeingEye");
    cursor->setCursorName(true, "AllSeeingEye");
    tap("door");
    EXPECT_EQ(sounds(), (Lines{kFlick}));
    EXPECT_EQ(getVariable("CH5_INSERTED_ALLSEINGEYE"), "true");
    EXPECT_EQ(game->hud->itemCount("AllSeeingEye"), 0);
    EXPECT_EQ(window("lock")->content->listenerCount(QV::EVENT_CLICK), 0);
    // The eye is stored and taken from the inventory as soon as it is used, but the pins stay off
    // and input stays locked until its animation ends.
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_FALSE(pin(1)->mouseEnabled);
    wait(400);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(label(PuzzleState::eye(*lock())), "end");
    expectArmed();
    cursor->setCursorName(true, "");
    moveTo("pin2");
    EXPECT_EQ(cursorNames().back(), "hand");
    closeClean("lock");
}

TEST_F(DressingRoomDoorTest, PinsInTheRightOrderRunTheSectionOnceAndStayPressed) {
    eyeIn();
    EXPECT_EQ(label(PuzzleState::eye(*lock())), "end");
    expectArmed();
    tap("pin3");
    EXPECT_EQ(sounds(), (Lines{kPin}));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(text(PuzzleState::code(*lock())), "");
    wait(400);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(text(PuzzleState::code(*lock())), "3");
    EXPECT_FALSE(pin(3)->mouseEnabled);
    // A pressed pin takes no second press.
    tap("pin3");
    wait(400);
    EXPECT_EQ(text(PuzzleState::code(*lock())), "3");
    EXPECT_EQ(sounds(), (Lines{kPin}));

    pressPins("12");
    EXPECT_EQ(goals(), (Lines{"door open"}));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(pin(n)->mouseEnabled) << n;
        EXPECT_EQ(label(pin(n)), "end") << n;
    }
    // The extra second would show a section run twice or a late warning.
    wait(1000);
    EXPECT_EQ(goals(), (Lines{"door open"}));
    EXPECT_EQ(shownMessage(), "");
    closeClean("lock");
}

TEST_F(DressingRoomDoorTest, AWrongPinResetsAfterItsPressWithAWarning) {
    eyeIn();
    // The warning and the reset wait for the wrong pin's animation, so nothing is shown straight
    // after the press.
    tap("pin1");
    EXPECT_EQ(shownMessage(), "");
    wait(400);
    EXPECT_EQ(shownMessage(), "CH5_ALLSEEING_COMBINATION_WRONG");
    expectArmed();
    // The right first press does not survive a wrong second one.
    pressPins("32");
    expectArmed();
    // Had the earlier 3 been kept, 1 and 2 would now complete 312. With the code cleared, 1 is
    // wrong and resets, then 2 is wrong and resets.
    pressPins("12");
    EXPECT_EQ(goals(), Lines{});
    pressPins("312");
    EXPECT_EQ(goals(), (Lines{"door open"}));
    closeClean("lock");
}

TEST_F(DressingRoomDoorTest, ClosedMidAnimationNothingRunsLaterAndReopeningArmsThePins) {
    open();
    game->hud->addItem("AllSeeingEye");
    cursor->setCursorName(true, "AllSeeingEye");
    tap("door");
    // The window closes part of the way through the eye's animation. The variable is already
    // stored, so the next opening arms the pins without playing it again.
    wait(100);
    ASSERT_EQ(game->inputLockDepth, 1);
    closeClean("lock");
    wait(500);

    open();
    expectArmed();
    // Two pins are in and the window closes while the last is still moving, so 312 is never
    // completed, the section does not run and the input lock has to be given back.
    pressPins("31");
    tap("pin2");
    wait(100);
    closeClean("lock");
    wait(500);
    EXPECT_EQ(goals(), Lines{});
    EXPECT_EQ(game->inputLockDepth, 0);
    // The variables keep no pin: the next opening starts over.
    open();
    expectArmed();
    closeClean("lock");
}

}  // namespace
