/*
 * Takes the answer from the game's own rules instead of searching, keeping the order of the target
 * squares.
 */
#include "tests/tools/DiceTableSolver.h"

#include "game/minigames/CrapsRules.h"

namespace QV::test {

std::vector<std::pair<int, int>> diceTableSolution(int board) {
    std::vector<std::pair<int, int>> squares;
    for (const CrapsRules::Square& target : CrapsRules::targetSquares(board)) squares.emplace_back(target.row, target.column);
    return squares;
}

}  // namespace QV::test
