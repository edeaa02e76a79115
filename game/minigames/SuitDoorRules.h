#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "engine/core/String.h"
#include "game/minigames/CellBoard.h"
#include "game/minigames/PuzzlePieces.h"

// The rules of the suit door: a 5 x 5 board of card-suit tiles with one blank,
// and 16 buttons, the button at (a, b) turning the 2 x 2 block whose top-left
// cell is column a, row b a quarter turn clockwise. The story's board and the
// four replay boards each have their own target pattern.
namespace SuitDoorRules {

constexpr int32_t kSize = 5;
// Tried in this order after "s<column>_<row>".
constexpr std::array<const char*, 4> kSuits{"clubs", "hearts", "spades", "diamonds"};
constexpr const char* kBlankTile = "s3_3_diamonds";
// How far the door halves slide apart when the door opens.
constexpr float kLowerHalfDrop = 264.0f, kUpperHalfRise = 262.0f;

// The pins, in the order a held item is compared; each shows its child of
// the door half named in `pinHalf`.
extern const std::array<PuzzlePiece, 4> kPins;
const char* pinHalf(const PuzzlePiece& pin);

// The door stands open at once on the replay location, or with every pin in.
bool opensAtOnce(bool replayMode, const VariableIsTrue& isTrue);

struct ButtonPlace {
    int32_t column;
    int32_t row;
};
// A button named "b<column>_<row>": the column read as a decimal number from
// the characters 1 and 2, the row from the last character. Names that do not
// read so are refused.
std::optional<ButtonPlace> readButtonName(const QV::String& name);
// "s<column>_<row>_<suit>".
QV::String tileName(int32_t column, int32_t row, const char* suit);

// Adds the button at `place`: its cells top-left, top-right, bottom-right and
// bottom-left, each made with `findTile(column, row)` unless an earlier
// button made it.
int32_t addButton(CellBoard& board, ButtonPlace place, const CellBoard::TileFinder& findTile);

// The suit that cell (column, row) must show on the variant's board, or null
// for the one cell left free for the blank.
const char* targetSuit(int32_t variant, int32_t column, int32_t row);
// The buttons whose four cells are checked, in order, for the variant.
std::span<const ButtonPlace> testedButtons(int32_t variant);

// Whether a tile (a board tile) is there and shows the suit.
using TileShows = std::function<bool(int32_t tile, const char* suit)>;
// Whether the board shows the variant's pattern, checked button by button.
bool solved(const CellBoard& board, int32_t variant, const TileShows& shows);

}  // namespace SuitDoorRules
