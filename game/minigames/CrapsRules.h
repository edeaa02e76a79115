#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules of the craps table: an 8 x 8 board on which four black chips
// stand and four white chips are placed. The story's board and the four
// replay boards differ in their black chips and target squares.
namespace CrapsRules {

constexpr int32_t kSize = 8;
constexpr int32_t kChips = 4;

struct Square {
    int32_t row;
    int32_t column;
    bool operator==(const Square&) const = default;
};

// "box_" + row + "_" + column, both 1 to 8.
std::string squareName(Square square);
// The square a name stands for; nothing for any name not of that form.
std::optional<Square> readSquare(std::string_view name);

// Board 0 is the story's (CRAPS_TABLE), 1 to 4 the replays; others have
// no chips and no targets.
// The squares of "black_1" to "black_4".
std::array<Square, kChips> blackSquares(int32_t board);
// The squares that must each hold a white chip.
std::array<Square, kChips> targetSquares(int32_t board);

// What the eight lines seen from a square show while a chip is dragged:
// the squares lit (the hovered one first) and the chips that end a line.
struct Sight {
    std::vector<Square> lit;
    std::vector<std::string> blockers;
};

// The board by square: the name of the chip on it, "" when empty.
class CrapsBoard {
public:
    explicit CrapsBoard(int32_t board);

    // "" for an empty square or one off the board.
    const std::string& at(Square square) const;
    // The square the chip stands on, if any.
    std::optional<Square> find(std::string_view chip) const;
    // Puts the chip on an empty square, emptying the one it stood on; a
    // square that is not on the board or not empty (the chip's own too)
    // refuses it.
    bool drop(std::string_view chip, std::string_view target);
    // Every target square holds a white chip.
    bool solved() const;
    // From the hovered square along its row, column and diagonals, up to the
    // first chip other than the dragged one.
    Sight sight(Square from, std::string_view dragged) const;

    int32_t board;

private:
    std::map<std::string, std::string> chips;
};

}  // namespace CrapsRules
