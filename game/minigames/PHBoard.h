#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rules of the pH board: a hidden board of 10 x 6 cells, each a tile
// named after its kind and cell ("plus_3_5") or a wall. The marker slides
// from tile to tile until a wall or the final tile; each "plus" tile it
// enters raises its pH, each "minus" tile lowers it, within 3 to 10.
namespace PHBoard {

constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 6;
constexpr int32_t kStartX = 2;
constexpr int32_t kStartY = 5;
constexpr int32_t kStartPh = 7;
constexpr int32_t kGoalPh = 4;
constexpr int32_t kLowestPh = 3;
constexpr int32_t kHighestPh = 10;
constexpr const char* kStartTile = "empty_2_5";
constexpr const char* kGoalTile = "final_7_5";

enum class Direction { North, South, West, East };
// "north", "south", "west", "east"; anything else none.
std::optional<Direction> directionNamed(const std::string& name);
const char* directionName(Direction direction);

// Whether the art holds a tile of that name.
using TileExists = std::function<bool(const std::string& name)>;
// The tile at the cell: the first of "minus_", "plus_", "empty_" and
// "final_" followed by "x_y" that exists; "" for a wall.
std::string tileAt(int32_t x, int32_t y, const TileExists& exists);
// Whether an arrow shows: the next cell lies on the board and holds a tile.
bool canMove(Direction direction, int32_t x, int32_t y, const TileExists& exists);

// The tiles a slide enters, in order, and whether it ends on a final tile.
struct Slide {
    std::vector<std::string> tiles;
    bool final = false;
};
Slide slideFrom(Direction direction, int32_t x, int32_t y, const TileExists& exists);

// The pH after entering the tile; `changed` tells whether it moved.
int32_t phAfter(int32_t ph, const std::string& tile, bool* changed = nullptr);
// The cell a tile name gives: the numbers after its first and second "_".
bool cellOf(const std::string& tile, int32_t& x, int32_t& y);

}  // namespace PHBoard
