#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The rules of the rose cage: four roses open it, then three picture-logic
// boards of 6 x 6 cells, each checked by the runs of filled cells in every
// row and column (any picture with the pattern's runs counts).
namespace CageRules {

constexpr int32_t kSize = 6;
constexpr int32_t kBoards = 3;
// A row or a column of six cells holds at most three runs.
constexpr int32_t kCluesPerLine = 3;

// Cells by row from the top, then column from the left; 1 is filled.
using Grid = std::array<std::array<int32_t, kSize>, kSize>;

// The variant of a registry key: "ALTER_CAGE_1" to "ALTER_CAGE_4" give 1 to
// 4, anything else 0 (the story's cage).
int32_t variantOf(std::string_view key);

// The picture of a variant's board (0 to 2); an empty grid for others.
Grid pattern(int32_t variant, int32_t board);

// The lengths of the runs of filled cells, left to right or top to bottom.
std::vector<int32_t> rowRuns(const Grid& grid, int32_t row);
std::vector<int32_t> columnRuns(const Grid& grid, int32_t column);
// Whether every row and column of the filling has the pattern's runs.
bool solved(const Grid& filled, const Grid& target);

// The clue display (0 farthest from the grid, 2 nearest) that shows run
// `index` of a line with `count` runs: the last run sits nearest the grid.
int32_t clueDisplay(int32_t index, int32_t count);
// The child of a clue display showing the value, "one" to "six"; null for
// any other value.
const char* clueChild(int32_t value);

// A rose: the held item that places it, its variable, the part of the art
// that shows it and the section of the location's script it runs.
struct Rose {
    const char* item;
    const char* variable;
    const char* shown;
    int32_t section;
};
// In the order a held item is compared.
extern const std::array<Rose, 4> kRoses;
// Runs when the fourth rose is in.
constexpr int32_t kAllRosesSection = 329;

}  // namespace CageRules
