/*
 * Turns drawn pictures into grids, reduces grids to lists of run lengths and judges a filling by
 * those lists. `pattern` supplies the target, `rowRuns` and `columnRuns` both end in `runsOf`, and
 * `solved` compares what they return for two grids. The clue functions map a run to the display
 * and the child that show it. Nothing here changes after start-up, so calls may come in any order.
 */
#include "game/minigames/CageRules.h"

#include <string>

namespace CageRules {

// `Cage` keeps its `placed` flags by position in this list, so the order ties each flag to its
// rose.
const std::array<Rose, 4> kRoses{{{"RedRose", "RED_ROSE_PLACED", "redRose", 320},
                                  {"GreenRose", "GREEN_ROSE_PLACED", "greenRose", 285},
                                  {"BlueRose", "BLUE_ROSE_PLACED", "blueRose", 311},
                                  {"YellowRose", "YELLOW_ROSE_PLACED", "yellowRose", 339}}};

namespace {

// Six rows of six cells each, top to bottom; X is a filled cell.
using Picture = std::array<const char*, kSize>;

// Indexed by variant, then by board; variant 0 is the story's cage. An empty row such as "------"
// is allowed and simply has no clue.
constexpr std::array<std::array<Picture, kBoards>, 5> kPictures{{
    {{{"--X--X", "XXXXXX", "--XX--", "XXXX--", "---XXX", "------"},
      {"---XX-", "---XX-", "XXXXX-", "---XXX", "--X-X-", "--X--X"},
      {"X-----", "-X---X", "--X-X-", "---X-X", "--X-X-", "-X-X-X"}}},
    {{{"X-X-X-", "X-X-X-", "XXX-X-", "X-X-X-", "X-X-X-", "X-X-X-"},
      {"XX--XX", "XXXXXX", "-X--X-", "-X--X-", "XXXXXX", "XX--XX"},
      {"--XX--", "------", "X-XX-X", "XXXXXX", "X----X", "XX--XX"}}},
    {{{"-XXX--", "X-XXX-", "XX-XXX", "XXX-XX", "-XXX-X", "--XXX-"},
      {"X-X--X", "--XX--", "-XXXXX", "XXXXX-", "--XX--", "X--X-X"},
      {"------", "-XXXXX", "---XXX", "XXX---", "XXXXX-", "------"}}},
    {{{"-X--X-", "-X----", "X-XXXX", "X-X-XX", "-X--X-", "XX-XX-"},
      {"-XXXX-", "X-XXXX", "-XX-XX", "XX-XX-", "XXXX-X", "-XXXX-"},
      {"-X-XX-", "XX-X-X", "----X-", "X-X-X-", "---X-X", "XXX--X"}}},
    {{{"X-XXX-", "-X-X-X", "XX-X-X", "X-X-XX", "X-X-X-", "-XXX-X"},
      {"-XX--X", "X-X---", "----XX", "-XX---", "X---XX", "X-X-X-"},
      {"-X-XX-", "X--X-X", "--X---", "X--X-X", "XX--XX", "--XX--"}}},
}};

// "XX-X--" gives 2, 1. A line with no filled cell gives an empty list, not a 0.
std::vector<int32_t> runsOf(const std::array<int32_t, kSize>& line) {
    std::vector<int32_t> runs;
    int32_t length = 0;
    for (int32_t cell : line) {
        if (cell) {
            ++length;
        } else if (length) {
            runs.push_back(length);
            length = 0;
        }
    }
    // A run that touches the end of the line has no empty cell to close it; without this "---XXX"
    // would give nothing.
    if (length) runs.push_back(length);
    return runs;
}

}  // namespace

int32_t variantOf(std::string_view key) {
    // The whole key must match, so "ALTER_CAGE_12" gives 0.
    for (int32_t v = 1; v <= 4; ++v)
        if (key == "ALTER_CAGE_" + std::to_string(v)) return v;
    return 0;
}

Grid pattern(int32_t variant, int32_t board) {
    Grid grid{};
    if (variant < 0 || variant > 4 || board < 0 || board >= kBoards) return grid;
    const Picture& picture = kPictures[static_cast<size_t>(variant)][static_cast<size_t>(board)];
    for (size_t row = 0; row < kSize; ++row)
        for (size_t column = 0; column < kSize; ++column) grid[row][column] = picture[row][column] == 'X' ? 1 : 0;
    return grid;
}

std::vector<int32_t> rowRuns(const Grid& grid, int32_t row) {
    if (row < 0 || row >= kSize) return {};
    return runsOf(grid[static_cast<size_t>(row)]);
}

std::vector<int32_t> columnRuns(const Grid& grid, int32_t column) {
    if (column < 0 || column >= kSize) return {};
    std::array<int32_t, kSize> line{};
    // The column is copied into a line of its own so that `runsOf` can read it like a row.
    for (size_t row = 0; row < kSize; ++row) line[row] = grid[row][static_cast<size_t>(column)];
    return runsOf(line);
}

// Cells are never compared directly. Two filled cells on one diagonal of a 2 x 2 square have the
// same runs as two on the other, so both would pass. The order of the runs counts: 1, 2 is not 2,
// 1.
bool solved(const Grid& filled, const Grid& target) {
    for (int32_t i = 0; i < kSize; ++i)
        if (rowRuns(filled, i) != rowRuns(target, i)) return false;
    for (int32_t i = 0; i < kSize; ++i)
        if (columnRuns(filled, i) != columnRuns(target, i)) return false;
    return true;
}

// A single run gives 3 - 1 + 0 = 2, and three runs give 0, 1 and 2. A count above 3 would give a
// negative index, but six cells cannot hold more than three separate runs.
int32_t clueDisplay(int32_t index, int32_t count) { return kCluesPerLine - count + index; }

const char* clueChild(int32_t value) {
    static constexpr const char* kWords[] = {"one", "two", "three", "four", "five", "six"};
    return value >= 1 && value <= kSize ? kWords[value - 1] : nullptr;
}

}  // namespace CageRules
