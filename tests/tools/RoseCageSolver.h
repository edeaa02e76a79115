#pragma once

#include <utility>
#include <vector>

namespace QV::test {

// The cells (column, row) to fill on each of the rose cage's three boards, in
// the order the boards come, for a variant (0 for the story's cage, 1 to 4 for
// the replay boards): each board's own picture, whose runs its clues give.
std::vector<std::vector<std::pair<int, int>>> roseCageSolution(int variant);

}  // namespace QV::test
