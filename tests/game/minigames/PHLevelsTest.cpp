/*
 * Runs the pH minigame from inserting its two items to taking the prize, on an apparatus built in
 * code. The circuit board opens the cover, the solution starts the liquid, and then arrow clicks
 * slide the marker over tiles that change the pH. Reaching the goal at pH 4 completes the board
 * and plays an ending, after which a click on plantKiller wins; at the other values tried the
 * board drains and starts again. Animations hold an input lock, so tests must let enough frames
 * pass before the next click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/minigames/PHLevels.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/PuzzleState.h"

namespace {

using QV::test::Lines;
using QV::test::PuzzleState;
using QV::test::QvfSprite;
using QV::test::QvfWriter;
using QV::test::text;
using QV::test::withMeterSound;

// A tile's place is the board's origin plus its cell times 40, so the start tile empty_2_5 lies at
// 300 + 80 = 380 across and 100 + 200 = 300 down.
constexpr float kTilesX = 300.0f, kTilesY = 100.0f, kCell = 40.0f;
const std::vector<std::string> kTiles{"empty_2_5", "plus_1_5",  "minus_3_5", "empty_4_5", "empty_5_5", "empty_6_5",
                                      "final_7_5", "minus_2_4", "minus_2_3", "minus_2_2", "empty_3_2", "empty_4_2",
                                      "empty_5_2", "empty_6_2", "empty_7_2", "empty_7_3", "empty_7_4"};
const std::string kDrain = "sfx data/audio/SFX/CH2/sfx_14drain.ogg";
const std::string kButton = "Sound data//audio//SFX//CH2//sfx_ph_button.ogg";
const std::string kUp = "Sound data//audio//SFX//CH2//sfx_liquid_ph_up.ogg";
const std::string kDown = "Sound data//audio//SFX//CH2//sfx_liquid_ph_down.ogg";

void square(QvfWriter& art, const std::string& symbol, float size, int32_t frames = 1) {
    QvfSprite& s = art.sprite(symbol, frames);
    if (frames > 1) s.stop(0);
    s.shape(0).rect(0, 0, size, size, {120, 160, 200, 255});
}

// The apparatus: the board's tiles on a 40-pixel grid, the LED, the marker
// with its colours and four arrows around it, the cover (130 frames) and the
// liquid with its labels, and the plant killer.
QvfWriter phArt() {
    QvfWriter art;
    QvfSprite& content = art.sprite("content", 1);
    content.child("box200", "overlay").place(40, 100);
    content.child("tiles", "Tiles").place(kTilesX, kTilesY);
    content.child("led", "LED").place(850, 40);
    content.child("marker", "Movable").place(0, 0);
    content.child("cover", "Cover").place(40, 400);
    content.child("liquid", "Anim_Liquid").place(200, 400);
    content.child("box40", "plantKiller").place(700, 400);

    QvfSprite& tiles = art.sprite("tiles", 1);
    for (const std::string& t : kTiles) {
        // The text between the two underscores is the column and the rest is the row: minus_2_4
        // goes to 80, 160 inside the board.
        size_t a = t.find('_'), b = t.find('_', a + 1);
        float x = std::stof(t.substr(a + 1, b - a - 1)), y = std::stof(t.substr(b + 1));
        tiles.child("box30", t).place(x * kCell, y * kCell);
    }
    // A child whose name has no cell, placed to the right of the tiles, so the game meets
    // something in the board that is not a tile.
    tiles.child("box30", "values").place(420, 0);
    QvfSprite& led = art.sprite("led", 1);
    // The eight numbers lie on top of each other, one for each pH from 3 to 10, so only visibility
    // tells which one is current. The marker's colours work the same way.
    for (int32_t ph = 3; ph <= 10; ++ph) led.child("box30", "Number_" + std::to_string(ph)).place(0, 0);
    QvfSprite& marker = art.sprite("marker", 1);
    for (int32_t ph = 3; ph <= 10; ++ph) marker.child("box30", "colour_" + std::to_string(ph)).place(0, 0);
    marker.child("box20", "north").place(5, -30);
    marker.child("box20", "south").place(5, 40);
    marker.child("box20", "west").place(-30, 5);
    marker.child("box20", "east").place(40, 5);
    // Frames count from 0, so the fully opened cover stands on frame 129.
    QvfSprite& cover = art.sprite("cover", 130).stop(0);
    cover.child("box40", "lid").over(0, 130).place(0, 0);
    QvfSprite& liquid = art.sprite("liquid", 100).stop(0);
    // These distances set the waits in the tests: gameStart to idle takes 62 frames, and win to
    // winFinish takes 15.
    liquid.label(1, "beakerPlaced").label(10, "gameStart").label(72, "idle").label(80, "win").label(95, "winFinish");
    liquid.child("box40", "glass").over(0, 100).place(0, 0);
    square(art, "box200", 200);
    square(art, "box40", 40);
    square(art, "box30", 30);
    square(art, "box20", 20);
    return art;
}

class PHLevelsTest : public QV::test::PuzzleKit {
protected:
    PHLevelsTest() {
        writeArt("data/swf/minigames/14_PUZ_PHLevels.qvf", phArt());
        // The win script sets PH_PRIZE, which is what won() reads. PH_LEVELS_COMPLETED is a
        // separate variable that only says the board is solved.
        writePuzzleLocation("PH_LEVELS", R"(<session id="PH_PRIZE"/>)");
    }
    // Set before startPuzzle, these make the game open with the cover already up and the liquid
    // idle, ready for play.
    void itemsIn() {
        setVariable("PH_LEVELS_CHEMICAL_SOLUTION_INSERTED", "true");
        setVariable("PH_LEVELS_CIRCUIT_BOARD_INSERTED", "true");
    }
    // Gives null when there is no current minigame or it is of another type.
    PHLevels* ph() { return dynamic_cast<PHLevels*>(gameSession().currentMinigame); }
    // Frames of a thirtieth of a second, as the animations count them.
    void frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) frame();
    }
    // An arrow click, and the slide's steps of 0.3 s each.
    void slide(const char* arrow) {
        click(std::string("Movable/") + arrow);
        // The longest slide here runs six tiles, from plus_1_5 to the goal, and takes 1.8 s. The
        // rest of the wait leaves time for what follows on arrival, such as the reset after a
        // drain.
        wait(2500);
    }
    bool shown(const std::string& path) { return puzzlePart(path)->visible != 0; }
    std::vector<std::string> arrowsShown() {
        // The result keeps this fixed order, so expected lists must name the arrows as north,
        // south, west, east.
        std::vector<std::string> out;
        for (const char* a : {"north", "south", "west", "east"})
            if (shown(std::string("Movable/") + a)) out.push_back(a);
        return out;
    }
    uint32_t frameOf(const char* name) {
        auto* s = dynamic_cast<QV::Sprite*>(puzzlePart(name));
        // 999 lies beyond the longest timeline in this art, so a missing sprite or timeline cannot
        // pass for a real frame.
        return s && s->timeline.get() ? s->timeline.get()->currentFrame : 999;
    }
    std::string labelOf(const char* name) {
        auto* s = dynamic_cast<QV::Sprite*>(puzzlePart(name));
        return s && s->timeline.get() ? s->timeline.get()->getCurrentLabel().c_str() : "";
    }
    bool won() { return text(getVariable("PH_PRIZE")) == "true"; }
    void expectMarkerOn(const std::string& tile) {
        QV::DisplayObject* m = puzzlePart("Movable");
        QV::DisplayObject* t = puzzlePart("Tiles/" + tile);
        // In a helper, a failed ASSERT only returns from the helper; the calling test goes on.
        ASSERT_TRUE(m && t);
        // The marker's local position can be compared with the tile's global one because the
        // marker sits directly in the content, not inside the shifted board.
        EXPECT_NEAR(m->localMatrix.tx, t->localToGlobal(QV::Point{}).x, 0.5f) << tile;
        EXPECT_NEAR(m->localMatrix.ty, t->localToGlobal(QV::Point{}).y, 0.5f) << tile;
    }
};

TEST_F(PHLevelsTest, TheBoardComesFirstThenTheSolutionAndOnlyThenThePlay) {
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(ph()->isReady());
    EXPECT_TRUE(arrowsShown().empty());
    // A wrong item only warns.
    hold("Beaker");
    click("overlay");
    EXPECT_EQ(shownMessage(), "MG_PH_LEVELS_NEED_ITEMS");
    EXPECT_EQ(game->hud->itemCount("Beaker"), 1);
    run("<a><closeMessage/></a>");
    wait(1000);

    clearRecords();
    hold("CircuitBoard");
    click("overlay");
    EXPECT_EQ(text(getVariable("PH_LEVELS_CIRCUIT_BOARD_INSERTED")), "true");
    EXPECT_EQ(game->hud->itemCount("CircuitBoard"), 0);
    EXPECT_EQ(game->inputLockDepth, 1);
    // Ten frames more than the cover has, so it must have come to rest on its last frame and
    // released the input.
    frames(140);
    EXPECT_EQ(frameOf("Cover"), 129u);
    EXPECT_EQ(game->inputLockDepth, 0);
    // The liquid has not moved, because the solution is still missing; the overlay stays up to
    // receive it.
    EXPECT_EQ(frameOf("Anim_Liquid"), 0u);
    Lines played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Sound data//audio//SFX//CH2//sfx_ph_puzzle_start.ogg"), 1);
    EXPECT_FALSE(ph()->isReady());
    EXPECT_TRUE(shown("overlay"));

    wait(300);
    hold("ChemicalSolution");
    click("overlay");
    // The game counts as ready as soon as the solution is in, but the input stays locked until the
    // liquid reaches idle.
    EXPECT_TRUE(ph()->isReady());
    EXPECT_FALSE(shown("overlay"));
    EXPECT_EQ(labelOf("Anim_Liquid"), "gameStart");
    EXPECT_EQ(game->inputLockDepth, 1);
    frames(80);
    EXPECT_EQ(labelOf("Anim_Liquid"), "idle");
    EXPECT_EQ(game->inputLockDepth, 0);
    // South is absent because the start lies on the bottom row.
    EXPECT_EQ(arrowsShown(), (std::vector<std::string>{"north", "west", "east"}));
}

TEST_F(PHLevelsTest, TheRightRouteAtPhFourMakesPlantKillerWhoseClickWins) {
    itemsIn();
    ASSERT_TRUE(startPuzzle());
    EXPECT_EQ(frameOf("Cover"), 129u);
    EXPECT_EQ(frameOf("Anim_Liquid"), 72u);
    EXPECT_TRUE(host()->skipMeterStarted);
    expectMarkerOn("empty_2_5");
    EXPECT_TRUE(shown("Movable/colour_7"));
    EXPECT_TRUE(shown("LED/Number_7"));
    // The tiles that change the pH are invisible to the player, while the goal can be seen.
    EXPECT_EQ(puzzlePart("Tiles/minus_2_4")->alpha, 0.0f);
    EXPECT_EQ(puzzlePart("Tiles/final_7_5")->alpha, 1.0f);

    clearRecords();
    click("Movable/north");
    // On the way the colour shows the pH from before the tile entered.
    frames(3);
    EXPECT_TRUE(arrowsShown().empty());
    EXPECT_FALSE(puzzlePart("Movable")->mouseEnabled);
    EXPECT_TRUE(shown("Movable/colour_7"));
    // The value already changes when the step begins, while the marker shows the old colour until
    // it arrives. After 3 frames, a tenth of a second into a 0.3 s step, the pH is 6 and the
    // colour still 7.
    EXPECT_EQ(PuzzleState::ph(*ph()), 6);
    // Eleven frames in all, about 0.37 s, so the first step has ended and both displays have
    // caught up to 6.
    frames(8);
    EXPECT_TRUE(shown("Movable/colour_6"));
    EXPECT_TRUE(shown("LED/Number_6"));
    wait(2000);
    // Three minus tiles take the pH from 7 to 4, the value needed at the goal.
    EXPECT_EQ(PuzzleState::ph(*ph()), 4);
    EXPECT_TRUE(shown("Movable/colour_4"));
    EXPECT_EQ(PuzzleState::row(*ph()), 2);
    expectMarkerOn("minus_2_2");
    // One falling sound for each minus tile, and the button sound after the last of them.
    EXPECT_EQ(sounds(), withMeterSound({kDown, kDown, kDown, kButton}, 4));
    EXPECT_EQ(arrowsShown(), (std::vector<std::string>{"south", "east"}));

    // The way on crosses only empty tiles, so the pH is still 4 when the marker enters the goal.
    slide("east");
    expectMarkerOn("empty_7_2");
    slide("south");
    EXPECT_EQ(text(getVariable("PH_LEVELS_COMPLETED")), "true");
    EXPECT_FALSE(shown("Movable"));
    // The board is solved, but the prize waits for the click on plantKiller.
    EXPECT_FALSE(won());
    frames(30);
    EXPECT_EQ(labelOf("Anim_Liquid"), "winFinish");
    EXPECT_EQ(game->inputLockDepth, 0);
    click("plantKiller");
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(PHLevelsTest, TheGoalAtAnotherPhDrainsTheBoard) {
    itemsIn();
    ASSERT_TRUE(startPuzzle());
    slide("west");
    EXPECT_EQ(PuzzleState::ph(*ph()), 8);
    EXPECT_EQ(arrowsShown(), (std::vector<std::string>{"east"}));
    slide("east");
    // Back over the start, one minus tile, into the goal at pH 7: drained.
    clearRecords();
    EXPECT_EQ(PuzzleState::ph(*ph()), 7);
    // The pH alone proves nothing here, since 8 less one minus tile is 7 as well. The column and
    // row show that the marker went back to the start.
    EXPECT_EQ(PuzzleState::column(*ph()), 2);
    EXPECT_EQ(PuzzleState::row(*ph()), 5);
    EXPECT_TRUE(shown("Movable/colour_7"));
    expectMarkerOn("empty_2_5");
    EXPECT_EQ(text(getVariable("PH_LEVELS_COMPLETED")), "false");
    slide("east");
    // This time the marker enters the goal at 6, after one minus tile from 7, so reading 7 again
    // does show the reset.
    EXPECT_EQ(PuzzleState::ph(*ph()), 7);
    Lines played = sounds();
    // The records were cleared after the first drain, so this counts the second one alone.
    EXPECT_EQ(std::count(played.begin(), played.end(), kDrain), 1);
    EXPECT_FALSE(won());
    EXPECT_TRUE(gameSession().currentMinigame);
}

TEST_F(PHLevelsTest, ACompletedApparatusReplaysItsEndingOnReopening) {
    itemsIn();
    setVariable("PH_LEVELS_COMPLETED", "true");
    ASSERT_TRUE(startPuzzle());
    EXPECT_FALSE(shown("Movable"));
    // The ending plays again under the input lock, and the prize still needs its click, because
    // completing the board and winning are stored apart.
    EXPECT_EQ(game->inputLockDepth, 1);
    frames(30);
    EXPECT_EQ(game->inputLockDepth, 0);
    click("plantKiller");
    EXPECT_TRUE(won());
    expectClosed();
}

TEST_F(PHLevelsTest, LeavingWhileTheCoverOpensGivesTheInputBack) {
    ASSERT_TRUE(startPuzzle());
    hold("CircuitBoard");
    click("overlay");
    // Only 20 of the cover's 130 frames have passed, so the lock is still held when the session is
    // torn down.
    frames(20);
    EXPECT_EQ(game->inputLockDepth, 1);
    host()->tearDown();
    expectClosed();
    // The variable is set when the board goes in, not when the cover has opened, so leaving early
    // does not lose the item.
    EXPECT_EQ(text(getVariable("PH_LEVELS_CIRCUIT_BOARD_INSERTED")), "true");
}

TEST_F(PHLevelsTest, SkippingWinsAtOnce) {
    itemsIn();
    ASSERT_TRUE(startPuzzle());
    // Skipping needs neither the ending animation nor the click on plantKiller.
    ph()->skip();
    EXPECT_TRUE(won());
    expectClosed();
}

}  // namespace
