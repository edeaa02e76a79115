/*
 * Checks the board model in which turning a button shifts tiles round its ring of cells, together
 * with the helpers that read button names, build tile names and decide whether a tile shows. A
 * finder supplies a cell's tile when the cell is first made, and buttons hold cell indices, so
 * overlapping rings work on the same cell. The tests turn buttons and then read tiles back by
 * column and row, including off-board and empty cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/minigames/CellBoard.h"

namespace {

// Two buttons side by side sharing the cell (1, 0): A turns (0,0) (1,0) (0,1),
// B turns (1,0) (2,0) (1,1).
struct TwoButtons {
    TwoButtons() {
        // The tile number encodes its starting cell, so a moved tile shows where it came from: (1,
        // 0) holds 10, (0, 1) holds 1 and (2, 0) holds 20.
        CellBoard::TileFinder find = [this](int32_t column, int32_t row) {
            ++lookups;
            return column * 10 + row;
        };
        a = board.addButton(0, 0, {board.cell(0, 0, find), board.cell(1, 0, find), board.cell(0, 1, find)});
        b = board.addButton(1, 0, {board.cell(1, 0, find), board.cell(2, 0, find), board.cell(1, 1, find)});
    }
    CellBoard board;
    int32_t a = -1, b = -1;
    int lookups = 0;
};

TEST(CellBoardTest, ACellCoveredByTwoButtonsIsMadeOnceAndShared) {
    TwoButtons t;
    // Six cells are asked for but (1, 0) twice, so the finder runs five times.
    EXPECT_EQ(t.lookups, 5);
    EXPECT_EQ(t.board.button(t.a).ring[1], t.board.button(t.b).ring[0]);
    t.board.turn(t.a);
    // (0,0)'s tile went on to (1,0), which B sees at once.
    EXPECT_EQ(t.board.tileAt(1, 0), 0);
    EXPECT_EQ(t.board.tileThrough(1, 0, 1, 0), 0);
    EXPECT_EQ(t.board.tileAt(0, 1), 10);
    EXPECT_EQ(t.board.tileAt(0, 0), 1);
    // B's ring holds 0, 20, 11 after A's turn; each tile steps to the next cell and the last wraps
    // to the first.
    t.board.turn(t.b);
    EXPECT_EQ(t.board.tileAt(2, 0), 0);
    EXPECT_EQ(t.board.tileAt(1, 1), 20);
    EXPECT_EQ(t.board.tileAt(1, 0), 11);
}

TEST(CellBoardTest, MovesNameWhereEachTileGoesBeforeTheTurn) {
    TwoButtons t;
    // Each pair is a tile and the tile now in the cell it will move to, the last wrapping round.
    std::vector<CellBoard::Move> expect{{0, 10}, {10, 1}, {1, 0}};
    EXPECT_EQ(t.board.moves(t.a), expect);
    EXPECT_TRUE(t.board.moves(7).empty());
    t.board.turn(7);  // no such button: nothing moves
    t.board.turn(-1);
    EXPECT_EQ(t.board.tileAt(0, 0), 0);
}

TEST(CellBoardTest, LookupsOutsideTheButtonsAnswerNoTile) {
    TwoButtons t;
    EXPECT_EQ(t.board.tileAt(4, 4), CellBoard::kNoTile);
    EXPECT_EQ(t.board.findButton(3, 3), -1);
    EXPECT_EQ(t.board.tileThrough(3, 3, 0, 0), CellBoard::kNoTile);  // no button there
    EXPECT_EQ(t.board.tileThrough(1, 0, 0, 0), CellBoard::kNoTile);  // B does not cover (0, 0)
    EXPECT_EQ(t.board.tileThrough(0, 0, 0, 0), 0);
}

TEST(CellBoardTest, ACellWithNoTileStaysOneCellAndTravelsAsAGap) {
    CellBoard board;
    int32_t none = board.cell(0, 0, [](int32_t, int32_t) { return CellBoard::kNoTile; });
    // A null finder is accepted and gives a cell without a tile, still distinct from the other
    // empty cell.
    int32_t other = board.cell(1, 0, nullptr);
    EXPECT_NE(none, other);
    int32_t full = board.cell(2, 0, [](int32_t, int32_t) { return 5; });
    int32_t button = board.addButton(0, 0, {none, other, full});
    board.turn(button);
    EXPECT_EQ(board.tileAt(0, 0), 5);
    EXPECT_EQ(board.tileAt(1, 0), CellBoard::kNoTile);
    EXPECT_EQ(board.tileAt(2, 0), CellBoard::kNoTile);
}

TEST(CellBoardTest, ButtonNamesGiveTwoNumbers) {
    struct Case {
        const char* name;
        const char* prefix;
        bool read;
        int32_t first, second;
    };
    // Both numbers must be present and purely digits: b_3 lacks the second, b__1 has an empty
    // first and b_3_x ends in a letter.
    const std::vector<Case> cases{{"b_3_1", "b_", true, 3, 1}, {"b2_3", "b", true, 2, 3}, {"b12_3", "b", true, 12, 3},
                                  {"b_0_0", "b_", true, 0, 0}, {"b3", "b", false, 0, 0},   {"b_3", "b_", false, 0, 0},
                                  {"x_3_1", "b_", false, 0, 0}, {"b__1", "b_", false, 0, 0}, {"b_3_x", "b_", false, 0, 0},
                                  {"", "b", false, 0, 0}};
    for (const Case& c : cases) {
        auto numbers = readButtonNumbers(c.name, c.prefix);
        ASSERT_EQ(numbers.has_value(), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(*numbers, std::make_pair(c.first, c.second)) << c.name;
        }
    }
    EXPECT_EQ(std::string(cellTileName("gem_", 4, 0, "blue").view()), "gem_4_0_blue");
}

TEST(CellBoardTest, ATileShowsItsSuffixOnlyWhenFullyOpaque) {
    EXPECT_TRUE(tileShows("gem_4_0_blue", 1.0f, "blue"));
    EXPECT_FALSE(tileShows("gem_4_0_blue", 0.99f, "blue"));
    EXPECT_FALSE(tileShows("s3_3_diamonds", 0.0f, "diamonds"));
    EXPECT_FALSE(tileShows("gem_4_0_blue", 1.0f, "red"));
    // The suffix counts only at the end of the name.
    EXPECT_FALSE(tileShows("gem_blue_4", 1.0f, "blue"));
    EXPECT_TRUE(tileShows("s0_1_hearts", 1.0f, "hearts"));
}

}  // namespace
