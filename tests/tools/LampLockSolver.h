#pragma once

#include <vector>

namespace QV::test {

// The fewest lamps (numbered as the lock's tiles) that light the whole lamp
// lock from dark, found by trying every set: a lamp switches itself and its
// neighbours in the 4 x 4 grid.
std::vector<int> lampLockSolution();

}  // namespace QV::test
