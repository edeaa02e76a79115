#include "tests/tools/LampLockSolver.h"

#include <bit>
#include <cstdint>

namespace QV::test {

std::vector<int> lampLockSolution() {
    // Tile numbers skip 13: index 11 is tile 12, index 12 is tile 14 and index 15 is tile 17.
    const auto numberAt = [](int index) { return index < 12 ? index + 1 : index + 2; };
    std::vector<int> best;
    for (uint32_t set = 1; set < (1u << 16); ++set) {
        // Skips sets no smaller than the best, so the first found wins a tie.
        if (!best.empty() && std::popcount(set) >= static_cast<int>(best.size())) continue;
        uint32_t lit = 0;
        for (int i = 0; i < 16; ++i) {
            if (!(set & (1u << i))) continue;
            const int row = i / 4, column = i % 4;
            // XOR makes a second switch undo the first, so order never matters; lamp 0 alone gives
            // bits 0, 1 and 4, or 0x13.
            lit ^= 1u << i;
            if (row > 0) lit ^= 1u << (i - 4);
            if (row < 3) lit ^= 1u << (i + 4);
            if (column > 0) lit ^= 1u << (i - 1);
            if (column < 3) lit ^= 1u << (i + 1);
        }
        if (lit != 0xffffu) continue;
        best.clear();
        for (int i = 0; i < 16; ++i)
            if (set & (1u << i)) best.push_back(numberAt(i));
    }
    return best;
}

}  // namespace QV::test
