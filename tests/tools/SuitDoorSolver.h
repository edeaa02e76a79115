#pragma once

#include <utility>
#include <vector>

namespace QV::test {

// Knobs (column, row) that turn the sample's suit door from the board its art
// lays out to the pattern of the variant (-1 for the story's board), found by
// a beam search over quarter turns; empty when none was found.
std::vector<std::pair<int, int>> suitDoorSolution(int variant);

}  // namespace QV::test
