/*
 * Plays the trap door as a running puzzle: skulls go in through a blocker, then buttons turn the
 * rings until the glows light, the door's animation runs and the win follows. The fixture writes
 * the art and the location, and tests start the puzzle with or without the skull variables set.
 * Presses, releases and frames are driven separately, because a ring can turn on release or when
 * the pointer leaves a held button, and input during a spin is ignored. Ring positions are read
 * from the puzzle's own records, and the win from DOOR_OPEN.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/Trap_Door.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::text;

const std::string kSwitch = "sfx data/audio/SFX/CH1/sfx_switch.ogg";
const std::string kDial = "sfx data/audio/SFX/LX/sfx_dial.ogg";
const std::string kKnob = "sfx data/audio/SFX/CH1/sfx_knob.ogg";
constexpr const char* kGlows[] = {"purple_skullgem_glow_1", "green_skullgem_glow_1", "green_skullgem_glow_2",
                                  "orange_skullgem_glow"};

class TrapDoorTest : public QV::test::PuzzleKit {
protected:
    TrapDoorTest() {
        std::vector<QV::test::PuzzlePart> parts;
        for (int32_t n = 0; n < 4; ++n) {
            // Columns are 200 apart and parts 60 wide, so moving from one button to the next truly
            // leaves the first. The pressed picture lies exactly over its button.
            const float x = 150.0f + 200.0f * static_cast<float>(n);
            parts.push_back({"gems_" + std::to_string(n), x, 100, 60, 60});
            parts.push_back({"skull_button_" + std::to_string(n), x, 400, 60, 60});
            parts.push_back({"pressed_skull_button_" + std::to_string(n), x, 400, 60, 60});
        }
        for (const char* skull : {"green_skullgem_1", "orange_skullgem", "purple_skullgem_1"})
            parts.push_back({skull, 50, 500, 20, 20});
        for (const char* glow : kGlows) parts.push_back({glow, 50, 250, 20, 20});
        parts.push_back({"Anim_Win", 0, 0, 30, 30, {}, {}, 12});
        writePuzzleArt("data/swf/minigames/puz_trap_door.qvf", parts);
        writePuzzleLocation("CELLAR_DOOR", R"(<session id="DOOR_OPEN"/>)");
    }
    // Call before startPuzzle, so that the puzzle opens with the skulls already in place.
    void allSkullsIn() {
        for (const char* v : {"PUZZLE_CELLAR_DOOR_GREEN_PLACED", "PUZZLE_CELLAR_DOOR_ORANGE_PLACED",
                              "PUZZLE_CELLAR_DOOR_PURPLE_PLACED", "PUZZLE_CELLAR_DOOR_STARTED"})
            setVariable(v, "true");
    }
    // Gives null when the current minigame is not a trap door, so the helpers that read through it
    // need the puzzle open.
    Trap_Door* door() { return dynamic_cast<Trap_Door*>(gameSession().currentMinigame); }
    int32_t position(int32_t ring) {
        // Looks a ring up by its number, not by its place in the list. The -1 for a missing ring
        // cannot be mistaken for a position, as those run from 0 to 7.
        for (const Trap_Door::RingRecord& r : PuzzleState::rings(*door()))
            if (r.number == ring) return r.ring.position;
        return -1;
    }
    // A press and a release on the button, in frames of their own; then the
    // eighth turn runs out (45 degrees at 2 a frame).
    void turn(int32_t button, int32_t times = 1) {
        for (int32_t i = 0; i < times; ++i) {
            pressButton(button);
            driver->release();
            spin();
        }
    }
    // Leaves the button held for one frame, so that a test can look at it, move away or release.
    void pressButton(int32_t button) {
        press("skull_button_" + std::to_string(button));
        frame();
    }
    void spin() {
        // 45 degrees at 2 a frame takes 23 frames, so 25 leaves a little over.
        for (int32_t i = 0; i < 25; ++i) frame();
    }
    bool visible(const char* name) { return puzzlePart(name)->visible != 0; }
    bool won() { return text(getVariable("DOOR_OPEN")) == "true"; }
};

TEST_F(TrapDoorTest, TheSkullsGoInOneByOneAndAWrongItemOnlyWarns) {
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(door()->isReady());
    EXPECT_FALSE(visible("green_skullgem_1"));
    EXPECT_FALSE(host()->skipMeterStarted);

    // A wrong skull brings up the hint and stays with the player. The message has to be closed
    // before the next item is tried.
    hold("RedSkull");
    click("blocker");
    EXPECT_EQ(shownMessage(), "TRAP_DOOR_HINT");
    EXPECT_EQ(game->hud->itemCount("RedSkull"), 1);
    run("<a><closeMessage/></a>");
    wait(1000);

    const std::vector<std::pair<const char*, const char*>> skulls{
        {"GreenSkull", "green_skullgem_1"}, {"OrangeSkull", "orange_skullgem"}, {"VioletSkull", "purple_skullgem_1"}};
    for (const auto& [item, shown] : skulls) {
        // Cleared for each skull, so exactly one knob sound must belong to it.
        clearRecords();
        hold(item);
        click("blocker");
        EXPECT_TRUE(visible(shown)) << item;
        EXPECT_EQ(game->hud->itemCount(item), 0) << item;
        EXPECT_EQ(sounds(), (Lines{kKnob})) << item;
    }
    EXPECT_EQ(text(getVariable("PUZZLE_CELLAR_DOOR_PURPLE_PLACED")), "true");
    EXPECT_EQ(text(getVariable("PUZZLE_CELLAR_DOOR_STARTED")), "true");
    EXPECT_TRUE(door()->isReady());
    // The blocker is looked for only after a further frame, although the puzzle is ready as soon
    // as the last skull is in.
    frame();
    EXPECT_EQ(findPath(gameSession().currentMinigame, "blocker"), nullptr);
    // The buttons take presses now (past the release filter of the last click).
    wait(300);
    turn(0);
    // Ring 0 starts at 5 and steps up by one.
    EXPECT_EQ(position(0), 6);
}

TEST_F(TrapDoorTest, ReopeningWithTheSkullsInStartsWithoutTheBlockerAndFreshRings) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1000);
    EXPECT_EQ(hintText(), "TRAP_DOOR_HINT");
    EXPECT_EQ(findPath(gameSession().currentMinigame, "blocker"), nullptr);
    for (const char* skull : {"green_skullgem_1", "orange_skullgem", "purple_skullgem_1"}) EXPECT_TRUE(visible(skull));
    for (const char* glow : kGlows) EXPECT_FALSE(visible(glow));
    EXPECT_EQ(position(0), 5);
    EXPECT_EQ(position(1), 4);
    EXPECT_EQ(position(3), 2);
    // An eighth is 45 degrees, so position 5 stands at 5 * 45 = 225.
    EXPECT_NEAR(puzzlePart("gems_0")->getRotation(), 225.0f, 0.01f);
}

TEST_F(TrapDoorTest, EachPressTurnsItsRingAnEighthInItsOwnDirection) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    clearRecords();
    // Pressed and released by hand, not through turn, to see the pressed picture while the button
    // is held.
    pressButton(1);
    EXPECT_TRUE(visible("pressed_skull_button_1"));
    driver->release();
    frame();
    EXPECT_FALSE(visible("pressed_skull_button_1"));
    EXPECT_EQ(sounds(), (Lines{kSwitch, kDial}));
    // The position changes at the release, before the picture has finished turning. Ring 1 counts
    // down, from 4 to 3, and ends at 3 * 45 = 135 degrees.
    EXPECT_EQ(position(1), 3);
    spin();
    EXPECT_NEAR(puzzlePart("gems_1")->getRotation(), 135.0f, 0.01f);
    turn(0);
    // Ring 0 goes the other way, from 5 to 6, which is 270 degrees.
    EXPECT_NEAR(puzzlePart("gems_0")->getRotation(), 270.0f, 0.01f);
    // Eight presses come round again.
    turn(2, 8);
    EXPECT_EQ(position(2), 4);
    EXPECT_NEAR(puzzlePart("gems_2")->getRotation(), 180.0f, 0.01f);
}

TEST_F(TrapDoorTest, LeavingAPressedButtonTurnsItsRingOnceAndOneSpinAtATime) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    // A press that began off the buttons, released over one: nothing turns.
    moveTo("gems_0");
    driver->press();
    frame();
    moveTo("skull_button_2");
    driver->release();
    spin();
    EXPECT_EQ(position(2), 4);
    wait(300);
    pressButton(3);
    // The pointer leaves: the ring turns then, and the release away turns nothing.
    moveTo("skull_button_0");
    // Read without another frame: leaving the button is what turns ring 3, from 2 to 3.
    EXPECT_EQ(position(3), 3);
    EXPECT_FALSE(visible("pressed_skull_button_3"));
    driver->release();
    frame();
    EXPECT_EQ(position(3), 3);
    // The release landed over button 0, but its ring must not move either.
    EXPECT_EQ(position(0), 5);
    spin();
    // A press on button 0 that leaves for button 1 turns ring 0 at once; a
    // release over button 1 while it spins does nothing.
    pressButton(0);
    moveTo("skull_button_1");
    EXPECT_EQ(position(0), 6);
    driver->release();
    frame();
    EXPECT_EQ(position(0), 6);
    EXPECT_EQ(position(1), 4);
    // Lets ring 0 come to rest, as the next press would be ignored during the spin.
    spin();
    // Released over button 1 once the spin is over: ring 0 again, the one pressed last.
    pressButton(0);
    moveTo("skull_button_1");
    spin();
    driver->release();
    frame();
    // Two steps from 6: leaving the button makes it 7, and the late release wraps it to 0.
    EXPECT_EQ(position(0), 0);
    EXPECT_EQ(position(1), 4);
    spin();
}

TEST_F(TrapDoorTest, TheRightPressesLightTheGlowsOpenTheDoorAndWin) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    turn(0, 3);
    turn(1, 4);
    turn(2, 4);
    // Rings 0 to 2 now stand at 0, and ring 3 at 2 + 5 = 7, one step before 0.
    turn(3, 5);
    // One press short: not every glow.
    EXPECT_FALSE(visible("orange_skullgem_glow") && visible("green_skullgem_glow_1"));
    EXPECT_FALSE(visible("Anim_Win"));
    EXPECT_FALSE(won());
    // Drops the sounds of the earlier turns, so the four glow sounds counted below come from the
    // last press alone.
    clearRecords();
    turn(3);
    for (const char* glow : kGlows) EXPECT_TRUE(visible(glow)) << glow;
    Lines lit = sounds();
    EXPECT_EQ(std::count(lit.begin(), lit.end(), "sfx data/audio/SFX/CH1/sfx_roulette_mask_in_2.ogg"), 4);
    // The door's animation runs, then the win.
    wait(1000);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(TrapDoorTest, TheDoorAnimationHoldsTheInputUntilItsLastFrame) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    // The second solution: 5 + 2 = 7, 4 - 2 = 2, and 4 - 6 wraps to 6. The last press takes ring 3
    // from 2 to 3.
    turn(0, 2);
    turn(1, 2);
    turn(2, 6);
    pressButton(3);
    driver->release();
    // Just enough frames for the last turn to end, so the checks fall while the door's animation
    // is still running.
    for (int32_t i = 0; i < 24; ++i) frame();
    EXPECT_TRUE(visible("Anim_Win"));
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_FALSE(won());
    wait(1000);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(TrapDoorTest, SkippingWins) {
    allSkullsIn();
    ASSERT_TRUE(startPuzzle());
    // The rings are still where they started; skipping wins at once, with no wait for the
    // animation.
    door()->skip();
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
