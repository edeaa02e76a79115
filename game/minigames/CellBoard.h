#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/String.h"

// A board of cells turned by buttons. Each button holds a ring of cells, in
// the order a tile travels: a press moves every cell's tile on to the next
// cell of its ring, the last one's to the first. A cell covered by several
// buttons is one cell, so a turn changes what every neighbouring button sees.
// Tiles are numbers chosen by the caller (an index into its own list).
class CellBoard {
public:
    static constexpr int32_t kNoTile = -1;

    struct Cell {
        int32_t column;
        int32_t row;
        int32_t tile;
    };
    struct Button {
        int32_t column;
        int32_t row;
        std::vector<int32_t> ring;  // cell indices
    };
    // A tile and the tile whose place it takes in a turn.
    using Move = std::pair<int32_t, int32_t>;
    // The tile that starts on (column, row), or kNoTile.
    using TileFinder = std::function<int32_t(int32_t column, int32_t row)>;

    // The cell at (column, row), made holding what `findTile` answers the
    // first time it is asked for; later buttons share it.
    int32_t cell(int32_t column, int32_t row, const TileFinder& findTile);
    // Adds a button at (column, row) turning the given cells; answers its index.
    int32_t addButton(int32_t column, int32_t row, std::vector<int32_t> ring);

    // Where each tile of the button's ring goes, read before the turn.
    std::vector<Move> moves(int32_t button) const;
    void turn(int32_t button);

    const std::vector<Cell>& allCells() const { return cells; }
    int32_t buttonCount() const { return static_cast<int32_t>(buttons.size()); }
    const Button& button(int32_t index) const { return buttons[static_cast<size_t>(index)]; }
    // The button at (column, row), or -1.
    int32_t findButton(int32_t column, int32_t row) const;
    // The tile on (column, row), or kNoTile when no button covers that cell.
    int32_t tileAt(int32_t column, int32_t row) const;
    // The tile on (column, row) as the button at (buttonColumn, buttonRow)
    // sees it: kNoTile when that button is missing or does not cover the cell.
    int32_t tileThrough(int32_t buttonColumn, int32_t buttonRow, int32_t column, int32_t row) const;

private:
    std::vector<Cell> cells;
    std::vector<Button> buttons;
};

// The two numbers of a button named `prefix`, a number of one or two
// decimal digits, anything, and a last digit ("b_3_1", "b2_3"). Names that
// do not read so are refused.
std::optional<std::pair<int32_t, int32_t>> readButtonNumbers(std::string_view name, std::string_view prefix);
// `prefix`, a, "_", b, "_" and `suffix`: a tile named after its starting cell.
QV::String cellTileName(const char* prefix, int32_t a, int32_t b, const char* suffix);

// Whether a tile named `name` at opacity `alpha` shows `suffix`: the name ends
// with it and the tile is fully opaque (a faded tile shows nothing).
bool tileShows(std::string_view name, float alpha, std::string_view suffix);
