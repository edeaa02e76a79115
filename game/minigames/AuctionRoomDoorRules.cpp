/*
 * Reads and judges the door without touching the display: button names become places, places
 * become board buttons, and the colours on the cells decide the win. Gems are found and their
 * colours tested through the two callbacks passed in, so the code here handles only tile numbers.
 * The pattern is read through buttons already on the board, so the buttons it names have to be
 * added first.
 */
#include "game/minigames/AuctionRoomDoorRules.h"

namespace AuctionRoomDoorRules {

const std::array<PuzzlePiece, 4> kGems{{{"BlueGem", "AUCTION_DOOR_BLUE_INSERTED", "gem_4_0_blue"},
                                        {"YellowGem", "AUCTION_DOOR_YELLOW_INSERTED", "gem_3_2_yellow"},
                                        {"OrangeGem", "AUCTION_DOOR_ORANGE_INSERTED", "gem_3_1_orange"},
                                        {"RedGem", "AUCTION_DOOR_RED_INSERTED", "gem_1_0_red"}}};

namespace {

struct CellTest {
    ButtonPlace through;
    int32_t row;
    int32_t position;
    const char* colour;
};

// The single cells of the pattern, each read through a button that covers it.
constexpr std::array<CellTest, 6> kCellTests{{{{1, 0}, 2, 0, "pink"},
                                              {{1, 0}, 2, 1, "red"},
                                              {{2, 2}, 3, 2, "yellow"},
                                              {{2, 2}, 2, 2, "orange"},
                                              {{3, 1}, 4, 2, "green"},
                                              {{3, 1}, 3, 1, "blue"}}};

bool cellShows(const CellBoard& board, ButtonPlace through, int32_t row, int32_t position, const char* colour,
               const GemShows& shows) {
    // CellBoard takes the column before the row, the reverse of the order used here, so both pairs
    // are swapped.
    int32_t gem = board.tileThrough(through.position, through.row, position, row);
    // An empty cell fails at once, and `shows` is not asked about a gem that isn't there.
    return gem != CellBoard::kNoTile && shows(gem, colour);
}

}  // namespace

std::optional<ButtonPlace> readButtonName(const QV::String& name) {
    auto numbers = readButtonNumbers(name.view(), "b_");
    if (!numbers) return std::nullopt;
    return ButtonPlace{numbers->first, numbers->second};
}

QV::String gemName(int32_t row, int32_t position, const char* colour) {
    return cellTileName("gem_", row, position, colour);
}

int32_t addButton(CellBoard& board, ButtonPlace place,
                  const std::function<int32_t(int32_t row, int32_t position)>& findGem) {
    CellBoard::TileFinder find = [&](int32_t position, int32_t row) {
        return findGem ? findGem(row, position) : CellBoard::kNoTile;
    };
    int32_t top = board.cell(place.position, place.row, find);
    int32_t lowerLeft = board.cell(place.position, place.row + 1, find);
    int32_t lowerRight = board.cell(place.position + 1, place.row + 1, find);
    // The ring runs clockwise, unlike the order the cells are made in, because each gem moves to
    // the next cell listed. Button (1, 0) lists (1, 0), (2, 1), (2, 0).
    return board.addButton(place.position, place.row, {top, lowerRight, lowerLeft});
}

bool isTriangle(const CellBoard& board, ButtonPlace button, const char* colour, const GemShows& shows) {
    return cellShows(board, button, button.row + 1, button.position, colour, shows) &&
           cellShows(board, button, button.row + 1, button.position + 1, colour, shows) &&
           cellShows(board, button, button.row, button.position, colour, shows);
}

// Three triangles cover nine cells and kCellTests the other six, so all fifteen are tested once
// each.
bool solved(const CellBoard& board, const GemShows& shows) {
    if (!isTriangle(board, {0, 0}, "red", shows) || !isTriangle(board, {3, 0}, "blue", shows) ||
        !isTriangle(board, {3, 3}, "yellow", shows))
        return false;
    for (const CellTest& test : kCellTests)
        if (!cellShows(board, test.through, test.row, test.position, test.colour, shows)) return false;
    return true;
}

}  // namespace AuctionRoomDoorRules
