/*
 * Searches by brute force, using the game's own ring rules to turn the rings and to judge the
 * lamps.
 */
#include "tests/tools/CellarDoorSolver.h"

#include "game/minigames/TrapDoorRings.h"

namespace QV::test {

std::vector<int> cellarDoorSolution() {
    using namespace TrapDoorRings;
    std::vector<int> best;
    bool found = false;
    // A ring comes back to where it was after eight presses.
    for (int code = 0; code < kPlaces * kPlaces * kPlaces * kPlaces; ++code) {
        Rings rings{};
        std::vector<int> presses;
        // Reads `code` as four digits in base kPlaces, ring 0 lowest: with eight places, code 10
        // gives ring 0 two presses and ring 1 one, so `presses` is 0, 0, 1.
        for (int32_t ring = 0, rest = code; ring < kRingCount; ++ring, rest /= kPlaces) {
            rings[static_cast<size_t>(ring)] = initialRing(ring);
            Ring& r = rings[static_cast<size_t>(ring)];
            setRingPosition(r, r.position + r.step * (rest % kPlaces));
            presses.insert(presses.end(), static_cast<size_t>(rest % kPlaces), ring);
        }
        if (!allGlowsLit(rings) || (found && presses.size() >= best.size())) continue;
        best = presses;
        found = true;
    }
    return best;
}

}  // namespace QV::test
