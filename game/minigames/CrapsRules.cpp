/*
 * Keeps the craps board as a map from square names to chip names and answers whether a chip may
 * land, what a square sees and whether the targets are filled. Squares travel as row and column
 * pairs and become "box_" names just for the lookup. The constructor enters all 64 squares and the
 * black chips; white chips come in through drop.
 */
#include "game/minigames/CrapsRules.h"

namespace CrapsRules {

namespace {

constexpr std::array<std::array<Square, kChips>, 5> kBlacks{{
    {{{8, 1}, {1, 4}, {2, 2}, {6, 8}}},
    {{{7, 1}, {5, 2}, {3, 3}, {1, 4}}},
    {{{8, 2}, {5, 3}, {3, 4}, {1, 5}}},
    {{{6, 2}, {2, 4}, {7, 5}, {3, 7}}},
    {{{4, 1}, {8, 2}, {3, 4}, {2, 6}}},
}};

constexpr std::array<std::array<Square, kChips>, 5> kTargets{{
    {{{3, 7}, {4, 3}, {5, 6}, {7, 5}}},
    {{{6, 5}, {8, 6}, {2, 7}, {4, 8}}},
    {{{4, 1}, {7, 6}, {2, 7}, {6, 8}}},
    {{{4, 1}, {8, 3}, {1, 6}, {5, 8}}},
    {{{1, 3}, {6, 5}, {7, 7}, {5, 8}}},
}};

// Up, down, left, right, then the diagonals up-left, up-right, down-left, down-right.
constexpr std::array<Square, 8> kDirections{
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};

bool onBoard(Square s) { return s.row >= 1 && s.row <= kSize && s.column >= 1 && s.column <= kSize; }

}  // namespace

std::string squareName(Square square) {
    return "box_" + std::to_string(square.row) + "_" + std::to_string(square.column);
}

// The length test comes first, so the fixed indices below are in range. "box_3_7" gives row 3,
// column 7; a character other than 1 to 8 gives a number that onBoard refuses.
std::optional<Square> readSquare(std::string_view name) {
    if (name.size() != 7 || name.substr(0, 4) != "box_" || name[5] != '_') return std::nullopt;
    Square s{name[4] - '0', name[6] - '0'};
    return onBoard(s) ? std::optional<Square>(s) : std::nullopt;
}

// An unknown board yields squares at (0, 0). These are off the board, so the constructor places no
// chip for them and solved() cannot succeed on them.
std::array<Square, kChips> blackSquares(int32_t board) {
    return board >= 0 && board <= 4 ? kBlacks[static_cast<size_t>(board)] : std::array<Square, kChips>{};
}

std::array<Square, kChips> targetSquares(int32_t board) {
    return board >= 0 && board <= 4 ? kTargets[static_cast<size_t>(board)] : std::array<Square, kChips>{};
}

CrapsBoard::CrapsBoard(int32_t board) : board(board) {
    for (int32_t row = 1; row <= kSize; ++row)
        for (int32_t column = 1; column <= kSize; ++column) chips[squareName({row, column})] = "";
    std::array<Square, kChips> blacks = blackSquares(board);
    for (size_t i = 0; i < blacks.size(); ++i)
        if (onBoard(blacks[i])) chips[squareName(blacks[i])] = "black_" + std::to_string(i + 1);
}

const std::string& CrapsBoard::at(Square square) const {
    static const std::string none;
    auto it = chips.find(squareName(square));
    return it == chips.end() ? none : it->second;
}

// An empty name is refused because it would match the first empty square.
std::optional<Square> CrapsBoard::find(std::string_view chip) const {
    if (chip.empty()) return std::nullopt;
    for (int32_t row = 1; row <= kSize; ++row)
        for (int32_t column = 1; column <= kSize; ++column)
            if (at({row, column}) == chip) return Square{row, column};
    return std::nullopt;
}

// All refusals come before the first write, so a refused drop leaves the map unchanged. A white
// chip's first drop finds no old square to empty.
bool CrapsBoard::drop(std::string_view chip, std::string_view target) {
    std::optional<Square> to = readSquare(target);
    if (!to || chip.empty() || !at(*to).empty()) return false;
    if (std::optional<Square> from = find(chip)) chips[squareName(*from)] = "";
    chips[squareName(*to)] = std::string(chip);
    return true;
}

// The number after "white" is ignored: whichever white chip stands on a target counts.
bool CrapsBoard::solved() const {
    for (const Square& target : targetSquares(board))
        if (at(target).compare(0, 5, "white") != 0) return false;
    return true;
}

// The dragged chip is still in the map at its old square, so lines pass through it. On board 0,
// seen from (1, 1), the row is lit to (1, 3) and ends at black_2, the column is lit to (7, 1) and
// ends at black_1, and the diagonal ends at once at black_3.
Sight CrapsBoard::sight(Square from, std::string_view dragged) const {
    Sight out;
    if (!onBoard(from)) return out;
    out.lit.push_back(from);
    for (const Square& step : kDirections) {
        for (Square s{from.row + step.row, from.column + step.column}; onBoard(s);
             s = {s.row + step.row, s.column + step.column}) {
            const std::string& chip = at(s);
            if (!chip.empty() && chip != dragged) {
                out.blockers.push_back(chip);
                break;
            }
            out.lit.push_back(s);
        }
    }
    return out;
}

}  // namespace CrapsRules
