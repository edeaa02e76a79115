/*
 * Works out slides, pH changes and cell positions from tile names, with no state of its own.
 * Whether a tile exists is asked through the caller's function. canMove looks one cell ahead,
 * slideFrom follows the line and lists the tile names, and the caller then feeds each name to
 * phAfter and cellOf.
 */
#include "game/minigames/PHBoard.h"

#include <cstdlib>

namespace PHBoard {

namespace {

// y grows downwards, so north lowers it.
void step(Direction direction, int32_t& x, int32_t& y) {
    switch (direction) {
        case Direction::North: --y; break;
        case Direction::South: ++y; break;
        case Direction::West: --x; break;
        case Direction::East: ++x; break;
    }
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::optional<Direction> directionNamed(const std::string& name) {
    if (name == "north") return Direction::North;
    if (name == "south") return Direction::South;
    if (name == "west") return Direction::West;
    if (name == "east") return Direction::East;
    return std::nullopt;
}

const char* directionName(Direction direction) {
    switch (direction) {
        case Direction::North: return "north";
        case Direction::South: return "south";
        case Direction::West: return "west";
        case Direction::East: return "east";
    }
    return "";
}

std::string tileAt(int32_t x, int32_t y, const TileExists& exists) {
    const std::string cell = std::to_string(x) + "_" + std::to_string(y);
    for (const char* kind : {"minus_", "plus_", "empty_", "final_"}) {
        std::string name = kind + cell;
        if (exists(name)) return name;
    }
    return "";
}

bool canMove(Direction direction, int32_t x, int32_t y, const TileExists& exists) {
    switch (direction) {
        case Direction::West: return x > 0 && !tileAt(x - 1, y, exists).empty();
        case Direction::East: return x < kColumns - 1 && !tileAt(x + 1, y, exists).empty();
        case Direction::North: return y > 0 && !tileAt(x, y - 1, exists).empty();
        case Direction::South: return y < kRows - 1 && !tileAt(x, y + 1, exists).empty();
    }
    return false;
}

// x and y are copies, so the caller's position stays put, and the starting cell is not listed.
// From (2,5) eastwards, with plus_3_5 and empty_4_5 present and nothing at (5,5), the result is
// those two names; a wall right beside the start gives an empty list.
Slide slideFrom(Direction direction, int32_t x, int32_t y, const TileExists& exists) {
    Slide slide;
    // Every step enters a new cell of a straight line, and the art holds
    // finitely many tiles: the slide ends.
    for (;;) {
        step(direction, x, y);
        const std::string tile = tileAt(x, y, exists);
        if (startsWith(tile, "final_")) {
            slide.tiles.push_back(tile);
            slide.final = true;
            break;
        }
        if (tile.empty()) break;
        slide.tiles.push_back(tile);
    }
    return slide;
}

// At pH 10 a plus tile leaves 10 and reports no change; at 4 a minus tile gives 3, and a second
// one keeps it there.
int32_t phAfter(int32_t ph, const std::string& tile, bool* changed) {
    int32_t next = ph;
    if (startsWith(tile, "plus") && ph < kHighestPh) next = ph + 1;
    if (startsWith(tile, "minu") && ph > kLowestPh) next = ph - 1;
    if (changed) *changed = next != ph;
    return next;
}

// For "plus_3_5" the underscores are at 4 and 6, and atoi stops at the second one, giving 3 and 5.
// With fewer than two underscores x and y are left untouched.
bool cellOf(const std::string& tile, int32_t& x, int32_t& y) {
    const size_t first = tile.find('_');
    const size_t second = first == std::string::npos ? first : tile.find('_', first + 1);
    if (second == std::string::npos) return false;
    x = std::atoi(tile.c_str() + first + 1);
    y = std::atoi(tile.c_str() + second + 1);
    return true;
}

}  // namespace PHBoard
