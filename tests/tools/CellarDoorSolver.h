#pragma once

#include <vector>

namespace QV::test {

// The knobs (rings 0 to 3) to press, one press each and in this order, that
// light the cellar trap door's four lamps from the rings' starting places:
// the fewest presses, found by trying every number of presses a ring; empty
// when none lights them.
std::vector<int> cellarDoorSolution();

}  // namespace QV::test
