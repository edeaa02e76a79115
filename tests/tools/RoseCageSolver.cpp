/*
 * Takes the answer from the puzzle's own rules: each board's picture becomes the list of its
 * filled cells, without solving any clues.
 */
#include "tests/tools/RoseCageSolver.h"

#include "game/minigames/CageRules.h"

namespace QV::test {

std::vector<std::vector<std::pair<int, int>>> roseCageSolution(int variant) {
    std::vector<std::vector<std::pair<int, int>>> boards;
    for (int32_t board = 0; board < CageRules::kBoards; ++board) {
        const CageRules::Grid picture = CageRules::pattern(variant, board);
        // Filled row by row; the pairs are (column, row), while the picture is indexed by row
        // first.
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < CageRules::kSize; ++row)
            for (int column = 0; column < CageRules::kSize; ++column)
                if (picture[static_cast<size_t>(row)][static_cast<size_t>(column)]) cells.emplace_back(column, row);
        boards.push_back(cells);
    }
    return boards;
}

}  // namespace QV::test
