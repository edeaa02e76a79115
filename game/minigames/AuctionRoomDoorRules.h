#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/String.h"
#include "game/minigames/CellBoard.h"
#include "game/minigames/PuzzlePieces.h"

// The rules of the auction-room door: a triangle of fifteen gems, row r (0 to
// 4) holding r + 1 cells. The button at (r, c) turns the gems of (r, c),
// (r + 1, c) and (r + 1, c + 1): the top gem goes to the lower right, that one
// to the lower left and that one to the top. Cells are kept in a CellBoard
// with the position c as its column.
namespace AuctionRoomDoorRules {

// Tried in this order after "gem_<row>_<position>".
constexpr std::array<const char*, 6> kColours{"red", "blue", "yellow", "pink", "orange", "green"};

// The four gems that start missing, in the order a held item is compared.
extern const std::array<PuzzlePiece, 4> kGems;

struct ButtonPlace {
    int32_t row;
    int32_t position;
};
// A button named "b_<row>_<position>": the row read as a decimal number from
// the two characters after "b_", the position from the last character. Names
// that do not read so are refused.
std::optional<ButtonPlace> readButtonName(const QV::String& name);

// "gem_<row>_<position>_<colour>".
QV::String gemName(int32_t row, int32_t position, const char* colour);

// Adds the button at `place` to the board: its cells top, lower left and lower
// right, each made with `findGem(row, position)` unless an earlier button made it.
int32_t addButton(CellBoard& board, ButtonPlace place, const std::function<int32_t(int32_t row, int32_t position)>& findGem);

// Whether a gem (a board tile) is there and shows the colour.
using GemShows = std::function<bool(int32_t gem, const char* colour)>;

// Whether the three cells of the button at (row, position) all show the colour.
bool isTriangle(const CellBoard& board, ButtonPlace button, const char* colour, const GemShows& shows);
// Whether the door shows its pattern: red; red, red; pink, red, orange; blue,
// blue, yellow, yellow; blue, blue, green, yellow, yellow.
bool solved(const CellBoard& board, const GemShows& shows);

}  // namespace AuctionRoomDoorRules
