/*
 * Holds the suit door's pins and target patterns and decides when the door opens and when the
 * board is solved. boardOf maps a variant to one pattern and one list of tested buttons; solved
 * walks that list and compares the tile in each cell with the pattern. A pattern and its list
 * belong together and have to be changed together.
 */
#include "game/minigames/SuitDoorRules.h"

#include <cstring>

namespace SuitDoorRules {

const std::array<PuzzlePiece, 4> kPins{{{"SpadePin", "SUITDOOR_SPADE_INSERTED", "spade"},
                                        {"DiamondPin", "SUITDOOR_DIAMOND_INSERTED", "diamond"},
                                        {"ClubPin", "SUITDOOR_CLUB_INSERTED", "club"},
                                        {"HeartPin", "SUITDOOR_HEART_INSERTED", "heart"}}};

namespace {

constexpr const char* C = "clubs";
constexpr const char* H = "hearts";
constexpr const char* S = "spades";
constexpr const char* D = "diamonds";
constexpr const char* N = nullptr;  // left free for the blank

using Board = std::array<std::array<const char*, kSize>, kSize>;  // [row][column]

// The story's board first, then the replay boards 1 to 4.
constexpr std::array<Board, 5> kTargets{{
    {{{C, C, C, H, H}, {C, C, C, H, H}, {D, D, N, H, H}, {D, D, S, S, S}, {D, D, S, S, S}}},
    {{{S, D, C, H, D}, {S, D, C, H, C}, {S, D, C, H, H}, {S, D, C, H, S}, {S, D, C, H, N}}},
    {{{D, D, N, S, S}, {D, C, C, C, S}, {D, C, C, H, S}, {D, C, H, H, S}, {D, H, H, H, S}}},
    {{{C, H, H, H, S}, {C, H, H, H, S}, {C, C, N, S, S}, {C, D, D, D, S}, {C, D, D, D, S}}},
    {{{D, S, H, C, D}, {C, D, S, H, C}, {H, C, N, S, H}, {S, H, C, D, S}, {D, S, H, C, D}}},
}};

// Each list covers the 24 cells that hold a suit and leaves out the free one, whose null target
// would make solved fail. Here that is column 2, row 2, so buttons (1, 1), (2, 1), (1, 2) and (2,
// 2) are absent.
constexpr std::array<ButtonPlace, 8> kStoryTests{{{0, 0}, {1, 0}, {3, 0}, {3, 1}, {0, 2}, {0, 3}, {2, 3}, {3, 3}}};
constexpr std::array<ButtonPlace, 8> kReplay1Tests{{{0, 0}, {0, 2}, {0, 3}, {2, 0}, {2, 2}, {2, 3}, {3, 0}, {3, 2}}};
constexpr std::array<ButtonPlace, 9> kReplay2Tests{
    {{0, 0}, {0, 2}, {0, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 2}, {3, 3}}};
constexpr std::array<ButtonPlace, 8> kReplay3Tests{{{0, 0}, {0, 2}, {0, 3}, {2, 0}, {2, 3}, {3, 0}, {3, 2}, {3, 3}}};
constexpr std::array<ButtonPlace, 8> kReplay4Tests{{{0, 0}, {0, 2}, {0, 3}, {2, 0}, {2, 3}, {3, 0}, {3, 2}, {3, 3}}};

// The story's variant of -1, like any number outside 1 to 4, falls back to board 0.
size_t boardOf(int32_t variant) { return variant >= 1 && variant <= 4 ? static_cast<size_t>(variant) : 0; }

}  // namespace

// Any pin not named here counts as belonging to the upper half.
const char* pinHalf(const PuzzlePiece& pin) {
    return std::strcmp(pin.shown, "spade") == 0 || std::strcmp(pin.shown, "diamond") == 0 ? "closed_down"
                                                                                           : "closed_up";
}

bool opensAtOnce(bool replayMode, const VariableIsTrue& isTrue) { return replayMode || allPiecesIn(kPins, isTrue); }

std::optional<ButtonPlace> readButtonName(const QV::String& name) {
    auto numbers = readButtonNumbers(name.view(), "b");
    if (!numbers) return std::nullopt;
    return ButtonPlace{numbers->first, numbers->second};
}

QV::String tileName(int32_t column, int32_t row, const char* suit) { return cellTileName("s", column, row, suit); }

int32_t addButton(CellBoard& board, ButtonPlace place, const CellBoard::TileFinder& findTile) {
    int32_t a = place.column, b = place.row;
    // The cells run clockwise, each beside the next: button (1, 2) lists (1, 2), (2, 2), (2, 3)
    // and (1, 3). In another order a step along the ring would no longer be a quarter turn.
    std::vector<int32_t> ring{board.cell(a, b, findTile), board.cell(a + 1, b, findTile),
                              board.cell(a + 1, b + 1, findTile), board.cell(a, b + 1, findTile)};
    return board.addButton(a, b, std::move(ring));
}

const char* targetSuit(int32_t variant, int32_t column, int32_t row) {
    if (column < 0 || column >= kSize || row < 0 || row >= kSize) return nullptr;
    // Patterns are stored row first although places are given column first: variant 1, column 4,
    // row 1 reads kTargets[1][1][4], which is clubs.
    return kTargets[boardOf(variant)][static_cast<size_t>(row)][static_cast<size_t>(column)];
}

std::span<const ButtonPlace> testedButtons(int32_t variant) {
    switch (boardOf(variant)) {
        case 1: return kReplay1Tests;
        case 2: return kReplay2Tests;
        case 3: return kReplay3Tests;
        case 4: return kReplay4Tests;
        default: return kStoryTests;
    }
}

bool solved(const CellBoard& board, int32_t variant, const TileShows& shows) {
    for (const ButtonPlace& button : testedButtons(variant)) {
        for (int32_t dy = 0; dy <= 1; ++dy) {
            for (int32_t dx = 0; dx <= 1; ++dx) {
                int32_t column = button.column + dx, row = button.row + dy;
                const char* suit = targetSuit(variant, column, row);
                int32_t tile = board.tileThrough(button.column, button.row, column, row);
                // A missing tile counts as wrong, and the first wrong cell ends the test. Cells
                // shared by two listed buttons are simply tested twice.
                if (!suit || tile == CellBoard::kNoTile || !shows(tile, suit)) return false;
            }
        }
    }
    return true;
}

}  // namespace SuitDoorRules
