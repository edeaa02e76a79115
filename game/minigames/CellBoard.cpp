/*
 * Keeps a board of tiles in which a button shifts the tiles of its ring by one place. `cell` hands
 * out indexes into one shared list, `addButton` stores a ring of those indexes, and `turn` passes
 * the tiles along it while the cells stay put. Ring entries are used as indexes without a check,
 * so they must come from `cell` on the same board. The free functions at the end test, read and
 * build names that carry numbers.
 */
#include "game/minigames/CellBoard.h"

// A cell asked for twice keeps its first index, so rings that cross share the cell and its tile.
// `findTile` is called only when the cell is new.
int32_t CellBoard::cell(int32_t column, int32_t row, const TileFinder& findTile) {
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].column == column && cells[i].row == row) return static_cast<int32_t>(i);
    cells.push_back({column, row, findTile ? findTile(column, row) : kNoTile});
    return static_cast<int32_t>(cells.size() - 1);
}

int32_t CellBoard::addButton(int32_t column, int32_t row, std::vector<int32_t> ring) {
    buttons.push_back({column, row, std::move(ring)});
    return static_cast<int32_t>(buttons.size() - 1);
}

// Pairs each tile with the one now lying where it will go: tiles 7, 8, 9 give (7, 8), (8, 9), (9,
// 7). Called before `turn`, it describes that turn; called after, the next one.
std::vector<CellBoard::Move> CellBoard::moves(int32_t index) const {
    std::vector<Move> out;
    if (index < 0 || index >= buttonCount()) return out;
    const std::vector<int32_t>& ring = button(index).ring;
    for (size_t i = 0; i < ring.size(); ++i) {
        int32_t to = ring[(i + 1) % ring.size()];
        out.emplace_back(cells[static_cast<size_t>(ring[i])].tile, cells[static_cast<size_t>(to)].tile);
    }
    return out;
}

// Tiles 7, 8, 9 become 9, 7, 8. The last tile is saved and the rest copied from the back, so none
// is overwritten before it has been passed on.
void CellBoard::turn(int32_t index) {
    if (index < 0 || index >= buttonCount()) return;
    const std::vector<int32_t>& ring = button(index).ring;
    // An empty ring has no last entry, and its size minus one would wrap to a huge number.
    if (ring.empty()) return;
    int32_t carried = cells[static_cast<size_t>(ring.back())].tile;
    for (size_t i = ring.size() - 1; i > 0; --i)
        cells[static_cast<size_t>(ring[i])].tile = cells[static_cast<size_t>(ring[i - 1])].tile;
    cells[static_cast<size_t>(ring.front())].tile = carried;
}

int32_t CellBoard::findButton(int32_t column, int32_t row) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].column == column && buttons[i].row == row) return static_cast<int32_t>(i);
    return -1;
}

int32_t CellBoard::tileAt(int32_t column, int32_t row) const {
    for (const Cell& c : cells)
        if (c.column == column && c.row == row) return c.tile;
    return kNoTile;
}

// Looks only at the cells in this button's ring; a cell found elsewhere on the board still gives
// `kNoTile`.
int32_t CellBoard::tileThrough(int32_t buttonColumn, int32_t buttonRow, int32_t column, int32_t row) const {
    int32_t index = findButton(buttonColumn, buttonRow);
    if (index < 0) return kNoTile;
    for (int32_t c : button(index).ring) {
        const Cell& cell = cells[static_cast<size_t>(c)];
        if (cell.column == column && cell.row == row) return cell.tile;
    }
    return kNoTile;
}

bool tileShows(std::string_view name, float alpha, std::string_view suffix) {
    // A tile that is even partly transparent does not count, whatever its name.
    return alpha >= 1.0f && name.ends_with(suffix);
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::pair<int32_t, int32_t>> readButtonNumbers(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    // With "12_3" after the prefix the result is 12 and 3. The first number may have two digits;
    // the second is the last character alone.
    if (rest.size() < 2 || !isDigit(rest[0]) || !isDigit(rest.back())) return std::nullopt;
    int32_t first = rest[0] - '0';
    if (isDigit(rest[1])) first = first * 10 + (rest[1] - '0');
    return std::make_pair(first, static_cast<int32_t>(rest.back() - '0'));
}

// The prefix "tile" with 3, 4 and the suffix "a" gives "tile3_4_a"; no underscore is put after the
// prefix.
QV::String cellTileName(const char* prefix, int32_t a, int32_t b, const char* suffix) {
    QV::String name = QV::String(prefix).concatInt(a);
    name.append("_");
    name.appendInt(b);
    name.append("_");
    name.append(suffix);
    return name;
}
