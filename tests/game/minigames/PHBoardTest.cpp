/*
 * Checks the board rules on tile names alone: which tile lies in a cell, where an arrow may point,
 * how far a slide runs and what each tile does to the pH. A tile's kind and cell are both read
 * from its name, such as minus_2_4, and the board reaches the rules only as a function telling
 * whether a name exists. No art or game session is therefore needed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/minigames/PHBoard.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace PHBoard {

namespace {

// A board: from the start, a plus to the west, a run of minus tiles north, a
// row across and a column down to the goal, and a minus row east to the goal.
TileExists board() {
    // Static, because the returned lambda still uses the set after board() has ended. Cell 0,0
    // holds both a plus and a minus tile to show which kind is looked up first: minus wins.
    static const std::set<std::string> tiles{"empty_2_5", "plus_1_5",  "minus_3_5", "empty_4_5", "empty_5_5",
                                             "empty_6_5", "final_7_5", "minus_2_4", "minus_2_3", "minus_2_2",
                                             "empty_3_2", "empty_4_2", "empty_5_2", "empty_6_2", "empty_7_2",
                                             "empty_7_3", "empty_7_4", "plus_0_0",  "minus_0_0"};
    return [](const std::string& name) { return tiles.count(name) > 0; };
}

TEST(PHBoardTest, TilesAreLookedUpByKindInOrderAndArrowsPointOnlyAtTiles) {
    const TileExists exists = board();
    EXPECT_EQ(tileAt(2, 5, exists), "empty_2_5");
    EXPECT_EQ(tileAt(0, 0, exists), "minus_0_0");
    EXPECT_EQ(tileAt(9, 0, exists), "");
    struct Case {
        Direction d;
        int32_t x, y;
        bool shown;
    };
    // Rows count downwards, so north of 2,5 is 2,4, which exists, and south of it is 2,6, which
    // does not.
    const std::vector<Case> cases{
        {Direction::West, 2, 5, true},   {Direction::East, 2, 5, true},  {Direction::North, 2, 5, true},
        {Direction::South, 2, 5, false}, {Direction::West, 1, 5, false}, {Direction::North, 1, 5, false},
        {Direction::West, 0, 0, false},  {Direction::North, 0, 0, false}, {Direction::South, 7, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canMove(c.d, c.x, c.y, exists), c.shown) << directionName(c.d) << " from " << c.x << "," << c.y;
    // Off the board's edge nothing counts, whatever the art holds.
    auto everywhere = [](const std::string&) { return true; };
    // A step east from column 9 or south from row 5 leaves the board, while column 0 is still on
    // it.
    EXPECT_FALSE(canMove(Direction::East, 9, 3, everywhere));
    EXPECT_FALSE(canMove(Direction::South, 3, 5, everywhere));
    EXPECT_TRUE(canMove(Direction::West, 1, 3, everywhere));
}

TEST(PHBoardTest, ASlideRunsToAWallOrIntoTheFinalTile) {
    const TileExists exists = board();
    struct Case {
        Direction d;
        int32_t x, y;
        std::vector<std::string> tiles;
        bool final;
    };
    // The tile the slide starts from is not listed, and the final tile is. With no neighbour in
    // that direction the list is empty and final stays false.
    const std::vector<Case> cases{
        {Direction::North, 2, 5, {"minus_2_4", "minus_2_3", "minus_2_2"}, false},
        {Direction::East, 2, 2, {"empty_3_2", "empty_4_2", "empty_5_2", "empty_6_2", "empty_7_2"}, false},
        {Direction::South, 7, 2, {"empty_7_3", "empty_7_4", "final_7_5"}, true},
        {Direction::East, 2, 5, {"minus_3_5", "empty_4_5", "empty_5_5", "empty_6_5", "final_7_5"}, true},
        {Direction::West, 2, 5, {"plus_1_5"}, false},
        {Direction::South, 2, 5, {}, false},
    };
    for (const Case& c : cases) {
        const Slide slide = slideFrom(c.d, c.x, c.y, exists);
        EXPECT_EQ(slide.tiles, c.tiles) << directionName(c.d) << " from " << c.x << "," << c.y;
        EXPECT_EQ(slide.final, c.final) << directionName(c.d) << " from " << c.x << "," << c.y;
    }
}

TEST(PHBoardTest, PhStaysWithinThreeToTen) {
    struct Case {
        int32_t ph;
        const char* tile;
        int32_t after;
        bool changed;
    };
    // At the limits the pH stays put and changed is false, so 10 on a plus tile remains 10. The
    // shortened name minu still lowers 4 to 3, so neither the full word nor a cell is needed.
    const std::vector<Case> cases{
        {7, "plus_1_5", 8, true},  {10, "plus_1_5", 10, false}, {7, "minus_2_4", 6, true},
        {3, "minus_2_4", 3, false}, {7, "empty_4_5", 7, false}, {7, "final_7_5", 7, false},
        {4, "minu", 3, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if phAfter leaves the
        // flag unwritten.
        bool changed = !c.changed;
        EXPECT_EQ(phAfter(c.ph, c.tile, &changed), c.after) << c.ph << " " << c.tile;
        EXPECT_EQ(changed, c.changed) << c.ph << " " << c.tile;
    }
    int32_t x = -1, y = -1;
    EXPECT_TRUE(cellOf("final_7_5", x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 5);
    // Numbers may have several digits, and cellOf only reads them: column 12 is returned although
    // it lies off the board.
    EXPECT_TRUE(cellOf("minus_12_3", x, y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 3);
    EXPECT_FALSE(cellOf("values", x, y));
    EXPECT_EQ(directionNamed("north"), Direction::North);
    // Direction names are case-sensitive, and an unknown one gives nullopt instead of some default
    // direction.
    EXPECT_EQ(directionNamed("North"), std::nullopt);
}

}  // namespace

}  // namespace PHBoard
