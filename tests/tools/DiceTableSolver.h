#pragma once

#include <utility>
#include <vector>

namespace QV::test {

// The squares (row, column), from 1, that the four white chips go to, one
// each and in their order, so that the dice table's board is solved: board 0
// is the story's, 1 to 4 the replay boards.
std::vector<std::pair<int, int>> diceTableSolution(int board);

}  // namespace QV::test
