/*
 * Checks a four by four floor of lights in which pressing a tile switches it and its direct
 * neighbours, and the goal is to light them all. The rule tests work on the grid alone and name
 * tiles by the number they carry, not by index. The window tests click the same tiles in simple
 * art and read the result from the lamp parts. A fully lit floor starts the rod's animation, and
 * the win comes only when that has run out, unless the puzzle is skipped.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameState.h"
#include "game/minigames/FloorSelection.h"
#include "tests/support/session/PuzzleKit.h"
#include "tests/support/session/WindowKit.h"

using namespace FloorSelectionRules;
using QV::test::Lines;
using QV::test::text;
using QV::test::WindowPart;
using QV::test::withMeterSound;

namespace {

// Gives null when no tile carries the number, as with 13.
FloorTile* numbered(const FloorGrid& grid, int32_t number) {
    for (int32_t i = 0; i < kTileCount; ++i)
        if (grid.tileAt(i)->number == number) return grid.tileAt(i);
    return nullptr;
}

std::set<int32_t> lit(const FloorGrid& grid) {
    std::set<int32_t> on;
    for (int32_t i = 0; i < kTileCount; ++i)
        if (grid.tileAt(i)->lit) on.insert(grid.tileAt(i)->number);
    return on;
}

TEST(FloorSelectionRules, TilesAreNumberedInRowOrderWithoutThirteen) {
    FloorGrid grid;
    // Indices 0 to 11 carry 1 to 12, and 12 to 15 carry 14 to 17, so in the bottom row the number
    // is two above the index.
    const std::vector<int32_t> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17};
    for (int32_t i = 0; i < kTileCount; ++i) {
        EXPECT_EQ(tileNumber(i), numbers[static_cast<size_t>(i)]);
        EXPECT_EQ(grid.tileAt(i)->point.x, static_cast<float>(i % 4));
        EXPECT_EQ(grid.tileAt(i)->point.y, static_cast<float>(i / 4));
    }
    EXPECT_EQ(grid.findTile(3, 3)->number, 17);
    // Tiles are found by exact coordinates. A point between two tiles or past the edge gives null
    // and is not rounded to the nearest one.
    EXPECT_EQ(grid.findTile(0.5f, 0), nullptr);
    EXPECT_EQ(grid.findTile(4, 0), nullptr);
    EXPECT_EQ(grid.tileAt(16), nullptr);
}

TEST(FloorSelectionRules, APressSwitchesTheTileAndItsOrthogonalNeighbours) {
    struct Case {
        int32_t number;
        std::set<int32_t> switched;
    };
    // Neighbours go by row and column, not by number. Tiles 4 and 5 follow each other but lie in
    // different rows, so pressing 4 leaves 5 dark, while 14 lies directly below 9.
    const Case cases[] = {
        {1, {1, 2, 5}},          {4, {3, 4, 8}},           {14, {9, 14, 15}},       {17, {12, 16, 17}},
        {2, {1, 2, 3, 6}},       {9, {5, 9, 10, 14}},      {15, {10, 14, 15, 16}},  {6, {2, 5, 6, 7, 10}},
        {11, {7, 10, 11, 12, 16}},
    };
    for (const Case& c : cases) {
        FloorGrid grid;
        std::vector<FloorTile*> switched = grid.press(numbered(grid, c.number));
        // The pressed tile comes last in the returned list, after its neighbours.
        EXPECT_EQ(switched.back()->number, c.number);
        EXPECT_EQ(lit(grid), c.switched) << c.number;
        EXPECT_EQ(switched.size(), c.switched.size()) << c.number;
    }
}

TEST(FloorSelectionRules, BothSolutionsLightTheFloorInAnyOrderAndNearMissesDoNot) {
    struct Case {
        std::vector<int32_t> presses;
        bool allLit;
    };
    // A solution reaches each tile exactly once: 3 lights 2, 3, 4, 7; 5 lights 1, 5, 6, 9; 12
    // lights 8, 11, 12, 17; and 15 lights 10, 14, 15, 16. A second press undoes the first, so
    // pressing 6 twice does no harm, but 15 twice leaves its four tiles dark.
    const Case cases[] = {
        {{3, 5, 12, 15}, true},       {{15, 12, 5, 3}, true},        {{2, 8, 9, 16}, true},
        {{3, 6, 5, 12, 6, 15}, true}, {{3, 5, 12}, false},           {{3, 5, 12, 16}, false},
        {{3, 5, 12, 15, 15}, false},  {{}, false},
    };
    for (const Case& c : cases) {
        FloorGrid grid;
        for (int32_t n : c.presses) grid.press(numbered(grid, n));
        EXPECT_EQ(grid.allLit(), c.allLit) << ::testing::PrintToString(c.presses);
    }
    FloorGrid grid;
    EXPECT_TRUE(grid.press(nullptr).empty());
}

constexpr const char* kFloorSelectionArt = "data/swf/minigames/27_PUZ_FloorSelection.qvf";
constexpr const char* kClick = "sfx data/audio/SFX/CH4/sfx_button_click.ogg";

class FloorSelectionTest : public QV::test::PuzzleKit {
protected:
    FloorSelectionTest() {
        std::vector<WindowPart> parts;
        for (int32_t i = 0; i < kTileCount; ++i)
            parts.push_back(WindowPart("n" + std::to_string(tileNumber(i)), 200.0f + 80 * (i % 4),
                                       80.0f + 80 * (i / 4), 60));
        for (int32_t i = 0; i < kTileCount; ++i)
            parts.push_back(WindowPart("on" + std::to_string(tileNumber(i)), 210.0f + 80 * (i % 4),
                                       90.0f + 80 * (i / 4), 40));
        parts.push_back(WindowPart("number13", 600, 80, 60));
        parts.push_back(WindowPart("rrod", 700, 200, 60).animated(100, {{0, "rest"}, {1, "ring"}, {90, "end"}}));
        parts.push_back(WindowPart("light", 0, 0, 1000));
        parts.push_back(WindowPart("shadow", 0, 0, 1000));
        // The decoration lies over the floor and lets the clicks through.
        writeArt(kFloorSelectionArt, QV::test::windowArt(parts));
        writePuzzleLocation("FLOOR_SELECTION", R"(<session id="PRIZE_TAKEN"/>)");
    }
    std::set<int32_t> lights() {
        std::set<int32_t> on;
        for (int32_t i = 0; i < kTileCount; ++i)
            if (puzzlePart("on" + std::to_string(tileNumber(i)))->visible) on.insert(tileNumber(i));
        return on;
    }
    void tap(int32_t number) {
        wait(250);
        click("n" + std::to_string(number));
    }
    QV::Timeline* rod() {
        auto* s = dynamic_cast<QV::Sprite*>(puzzlePart("rrod"));
        return s ? s->timeline.get() : nullptr;
    }
    bool won() { return text(getVariable("PRIZE_TAKEN")) == "true"; }
};

TEST_F(FloorSelectionTest, TheFloorStartsDarkAndEachClickSwitchesTheTileAndItsNeighbours) {
    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(host()->skipMeterStarted);
    wait(1500);
    EXPECT_EQ(hintText(), "PUZ_FLOOR_SELECTION_HINT");
    EXPECT_FALSE(puzzlePart("number13")->visible);
    EXPECT_FALSE(puzzlePart("rrod")->visible);
    EXPECT_TRUE(lights().empty());
    clearRecords();

    tap(1);
    EXPECT_EQ(lights(), (std::set<int32_t>{1, 2, 5}));
    EXPECT_EQ(sounds(), (Lines{kClick}));
    // Tile 6 switches 2, 5, 6, 7 and 10. Tiles 2 and 5 were already lit by tile 1, so they go
    // dark, and the second click on 6 brings them back.
    tap(6);
    EXPECT_EQ(lights(), (std::set<int32_t>{1, 6, 7, 10}));
    tap(6);
    EXPECT_EQ(lights(), (std::set<int32_t>{1, 2, 5}));
    tap(17);
    EXPECT_EQ(lights(), (std::set<int32_t>{1, 2, 5, 12, 16, 17}));
    EXPECT_FALSE(won());
}

TEST_F(FloorSelectionTest, TheLitFloorRingsEachBellOnceAndWinsAtTheEndOfTheRod) {
    ASSERT_TRUE(startPuzzle());
    for (int32_t n : {3, 5, 12}) tap(n);
    // Three of the four presses light four tiles each, and the four belonging to 15 are still
    // dark.
    EXPECT_EQ(lights().size(), 12u);
    EXPECT_FALSE(puzzlePart("rrod")->visible);
    clearRecords();

    tap(15);
    EXPECT_EQ(lights().size(), 16u);
    for (int32_t i = 0; i < kTileCount; ++i)
        EXPECT_FALSE(puzzlePart("n" + std::to_string(tileNumber(i)))->visible) << tileNumber(i);
    EXPECT_TRUE(puzzlePart("rrod")->visible);
    ASSERT_TRUE(rod());
    EXPECT_TRUE(rod()->playing);
    // Short frames: each frame of the rod lasts several frames of the game.
    QV::Handle<QV::Timeline> played(rod());
    uint32_t lastSeen = 0;
    // The loop ends at the win, when the timeline is gone, or after 2000 frames, so a rod that
    // never finishes cannot hang the test. The position is noted before each step, so the last one
    // seen may be 89, just short of the end label at 90.
    for (int i = 0; i < 2000 && !won() && played.get(); ++i) {
        lastSeen = played->currentFrame;
        frame(5);
    }
    EXPECT_TRUE(won());
    EXPECT_GE(lastSeen, 89u);
    EXPECT_EQ(sounds(), withMeterSound({kClick, "sfx data/audio/SFX/CH4/sfx_bell_1.ogg.ogg",
                                        "sfx data/audio/SFX/CH4/sfx_bell_2.ogg.ogg",
                                        "sfx data/audio/SFX/CH4/sfx_bell_3.ogg.ogg",
                                        "sfx data/audio/SFX/CH4/sfx_bell_4.ogg.ogg"},
                                       3));
    expectClosed();
}

TEST_F(FloorSelectionTest, NothingIsKeptAndASkipWinsWithoutTheBells) {
    ASSERT_TRUE(startPuzzle());
    tap(2);
    tap(8);
    host()->leave();
    expectClosed();

    ASSERT_TRUE(startPuzzle());
    EXPECT_TRUE(lights().empty());
    // Cleared after the puzzle has opened, so the empty sound list below speaks for the skip
    // alone.
    clearRecords();
    host()->skipGame(nullptr);
    EXPECT_TRUE(won());
    EXPECT_TRUE(sounds().empty());
    expectClosed();
}

}  // namespace
