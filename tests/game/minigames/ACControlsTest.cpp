/*
 * Plays the pipe-panel puzzle inside a running game, from fitting the knobs to winning, skipping
 * or leaving. The knobs unlock the tiles, two clicks choose a pair, and after a pause and a swap
 * the tiles that are right lock; once the last box is right, a further pause leads to the win. The
 * tests watch this through the art's parts, the input lock, the sounds and the session variables,
 * so their waits have to match the puzzle's own timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/ACControls.h"
#include "game/script/MinigameEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzlePart;
using QV::test::text;
using QV::test::withMeterSound;

constexpr const char* kArt = "data/swf/minigames/23_PUZ_ACControls.qvf";

// The panel as the art lays it out: box n at column (n - 1) % 5, row (n - 1) / 5.
// Every circuit box holds a tile of its kind but boxes 3, 7 and 8, which hold
// each other's: two swaps mend them.
std::vector<PuzzlePart> panelTiles() {
    // Index 0 stays unused so that box numbers serve as indexes directly.
    std::vector<std::string> names(26);
    for (const ACControlsRules::BoxKind& need : ACControlsRules::kSolution)
        names[static_cast<size_t>(need.box)] = std::string(need.kind) + "_" + std::to_string(need.box);
    // Boxes 3, 7 and 8 need "ns", "ne" and "wn". Swapping "wn_3" with "ns_7" mends box 3, and
    // swapping "wn_3" with "ne_8" then mends 7 and 8 together.
    names[3] = "wn_3";
    names[7] = "ns_7";
    names[8] = "ne_8";
    names[2] = "fixed_2";
    names[10] = "ne_10";
    names[11] = "ws_11";
    names[21] = "ns_21";
    names[23] = "se_23";
    std::vector<PuzzlePart> tiles;
    for (int32_t box = 1; box <= 25; ++box) {
        // Boxes 5 and 9 are given no name and so no tile, which leaves two gaps in the grid.
        if (names[static_cast<size_t>(box)].empty()) continue;
        // Box 8 is in column 2 and row 1, which puts its tile at x 410, y 160. Tiles 60 across at
        // steps of 80 leave 20 between neighbours.
        float x = 250.0f + static_cast<float>((box - 1) % 5) * 80.0f;
        float y = 80.0f + static_cast<float>((box - 1) / 5) * 80.0f;
        tiles.push_back({names[static_cast<size_t>(box)], x, y, 60, 60, {}, {"highlight"}});
    }
    return tiles;
}

// Writes the art and a location whose prize is a session variable, so a win can be read from
// outside the puzzle after it has closed.
class ACControlsTest : public QV::test::PuzzleKit {
protected:
    ACControlsTest() {
        // The area spans the whole grid, so while visible it can catch clicks meant for the tiles.
        // The knob animation has its labels at frames 0, 2 and 6, which are the frame numbers the
        // tests look for.
        writePuzzleArt(kArt, {{"Electric_Current", 0, 0, 100, 100},
                              PuzzlePart("Tiles", 0, 0, 0, 0).holding(panelTiles()),
                              {"area", 200, 40, 500, 460},
                              {"Anim_Knob", 800, 100, 60, 60, {{0, "start"}, {2, "activate"}, {6, "finish"}}}});
        writePuzzleLocation("AC_CONTROLS", R"(<session id="AC_PRIZE"/>)");
    }
    // A failed assertion here leaves only this helper; the test that called it runs on.
    void open() { ASSERT_TRUE(startPuzzle()); }
    bool won() { return text(getVariable("AC_PRIZE")) == "true"; }
    // Gives 99 when the knob or its timeline is absent, a frame that no test expects, so the check
    // fails instead of crashing.
    uint32_t knobFrame() {
        auto* knob = dynamic_cast<QV::Sprite*>(puzzlePart("Anim_Knob"));
        return knob && knob->timeline ? knob->timeline->currentFrame : 99;
    }
    // A right tile must both refuse the mouse and show its highlight; one without the other does
    // not count as locked.
    bool locked(const std::string& tile) {
        QV::DisplayObject* t = puzzlePart("Tiles/" + tile);
        QV::DisplayObject* highlight = puzzlePart("Tiles/" + tile + "/highlight");
        return t && highlight && !t->mouseEnabled && highlight->visible;
    }
    // Chooses both tiles and waits out the pause and the swap.
    void swap(const std::string& a, const std::string& b) {
        click(a);
        click(b);
        wait(1300);
    }
};

TEST_F(ACControlsTest, TheKnobsFittedEarlierOpenThePanelReady) {
    // Set before opening, because the panel takes its starting state from this variable: knobs at
    // their last frame, tiles live and the area out of the way.
    setVariable(ACControlsRules::kKnobsInserted, "true");
    open();
    EXPECT_EQ(knobFrame(), 6u);
    EXPECT_FALSE(puzzlePart("area")->visible);
    EXPECT_TRUE(puzzlePart("Tiles")->mouseEnabled);
    EXPECT_FALSE(puzzlePart("Electric_Current")->visible);
    EXPECT_FALSE(puzzlePart("Tiles/wn_3/highlight")->visible);
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1000);
    EXPECT_EQ(hintText(), "PUZ_AC_CONTROLS_HINT");
}

TEST_F(ACControlsTest, OnlyAllThreeKnobsAreTakenAndTheirAnimationUnlocksTheTiles) {
    open();
    EXPECT_FALSE(puzzlePart("Tiles")->mouseEnabled);
    EXPECT_EQ(knobFrame(), 0u);
    hold("Screwdriver");
    click("area");
    EXPECT_EQ(shownMessage(), "MG_AC_CONTROLS_NEED_KNOBS");
    EXPECT_EQ(game->hud->itemCount("Screwdriver"), 1);
    // The message is closed before the next click so that it cannot take that click itself.
    run("<a><closeMessage/></a>");
    wait(500);

    // Two knobs are one short: they stay in the inventory and no animation starts, which the
    // unlocked input shows.
    hold("MachineKnobs", 2);
    click("area");
    EXPECT_EQ(game->hud->itemCount("MachineKnobs"), 2);
    EXPECT_EQ(game->inputLockDepth, 0);

    clearRecords();
    // One more knob makes three, and now all of them are taken with a single click.
    hold("MachineKnobs");
    click("area");
    EXPECT_EQ(game->hud->itemCount("MachineKnobs"), 0);
    EXPECT_EQ(text(getVariable(ACControlsRules::kKnobsInserted)), "true") << "kept with the knobs taken";
    // Input stays locked while the animation plays and is released when it reaches frame 6. The
    // variable is already set by then, so knobs that were taken are never lost.
    EXPECT_EQ(game->inputLockDepth, 1);
    EXPECT_EQ(sounds(), (Lines{"sfx data/audio/SFX/LX/sfx_button_click.ogg", "sfx data/audio/SFX/CH3/sfx_23puz_knobs.ogg"}));
    EXPECT_FALSE(host()->skipMeterStarted);
    wait(500);
    EXPECT_EQ(knobFrame(), 6u);
    EXPECT_EQ(game->inputLockDepth, 0);
    EXPECT_EQ(text(getVariable(ACControlsRules::kKnobsInserted)), "true");
    EXPECT_FALSE(puzzlePart("area")->visible);
    EXPECT_TRUE(puzzlePart("Tiles")->mouseEnabled);
    wait(500);
    EXPECT_EQ(knobFrame(), 6u) << "the knobs stay fitted";
    EXPECT_TRUE(host()->skipMeterStarted);
}

TEST_F(ACControlsTest, SwapsLockRightTilesAndTheLastOneWinsAfterAPause) {
    setVariable(ACControlsRules::kKnobsInserted, "true");
    open();
    // A tile with itself moves nothing; a fixed tile takes no click.
    click("ne_10");
    // A zero in the first colour multiplier marks a chosen tile. Choosing the same tile again ends
    // the choice without a swap, and the tint is gone after the wait.
    EXPECT_EQ(puzzlePart("Tiles/ne_10")->colorMultiplier[0], 0.0f);
    click("ne_10");
    wait(1300);
    EXPECT_EQ(puzzlePart("Tiles/ne_10")->colorMultiplier[0], 1.0f);
    click("fixed_2");
    EXPECT_EQ(puzzlePart("Tiles/fixed_2")->colorMultiplier[0], 1.0f);

    // Drops the sounds of the clicks above, so the list checked later holds only this swap.
    clearRecords();
    // wn_3 and ns_7 change places: box 3 is right now, box 7 not yet.
    QV::DisplayObject* wn3 = puzzlePart("Tiles/wn_3");
    QV::DisplayObject* ns7 = puzzlePart("Tiles/ns_7");
    // Both places are noted before the clicks, since the tiles themselves move and each must end
    // exactly where the other began.
    float boxThreeX = wn3->localMatrix.tx, boxSevenX = ns7->localMatrix.tx;
    click("wn_3");
    click("ns_7");
    EXPECT_TRUE(puzzlePart("area")->visible) << "the area swallows clicks during the swap";
    // Clicked while the swap is under way, this tile must stay untinted; it also adds no third
    // select sound to the list below.
    click("ne_10");
    EXPECT_EQ(puzzlePart("Tiles/ne_10")->colorMultiplier[0], 1.0f);
    wait(1300);
    EXPECT_FLOAT_EQ(wn3->localMatrix.tx, boxSevenX);
    EXPECT_FLOAT_EQ(ns7->localMatrix.tx, boxThreeX);
    EXPECT_TRUE(locked("ns_7"));
    EXPECT_FALSE(locked("wn_3"));
    EXPECT_FALSE(puzzlePart("area")->visible);
    EXPECT_EQ(sounds(), withMeterSound({"Sound data//audio//SFX//CH3//sfx_ac_tile_select.ogg",
                                        "Sound data//audio//SFX//CH3//sfx_ac_tile_select.ogg",
                                        "Sound data//audio//SFX//CH3//sfx_ac_tile_swap.ogg"},
                                       2));

    // A near miss: one box short, no win however long.
    wait(3000);
    EXPECT_FALSE(won());

    // The helper has already waited 1300 ms when it returns. The win is still out at 1700 ms from
    // the clicks and has come by 2200 ms.
    swap("wn_3", "ne_8");
    EXPECT_TRUE(locked("wn_3"));
    EXPECT_TRUE(locked("ne_8"));
    EXPECT_FALSE(won());
    wait(400);
    EXPECT_FALSE(won()) << "the win waits 800 ms";
    wait(500);
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(ACControlsTest, TheSkipWinsAtOnce) {
    setVariable(ACControlsRules::kKnobsInserted, "true");
    open();
    // No tile has been moved and three boxes are still wrong, so this win comes from the skip
    // alone.
    gameSession().currentMinigame->skip();
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(ACControlsTest, LeavingWhileTilesAreChosenLeavesNothingBehind) {
    setVariable(ACControlsRules::kKnobsInserted, "true");
    open();
    click("wn_3");
    click("ns_7");
    // Leaves during the pause before the swap, with both tiles chosen and work still pending.
    host()->leave();
    expectClosed();
    // Runs past the 1300 ms a swap needs, so that a timer or tween left behind would fire now,
    // while the test can still notice it.
    wait(1500);
}

}  // namespace
