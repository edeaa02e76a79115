/*
 * Checks the trap door's ring arithmetic without a running puzzle. Each of the four rings has
 * eight places; setRingPosition wraps a position and updates the offset, gemAt reads the gem at a
 * place, and the glows compare the rings' gems. The later tests turn presses or positions into
 * rings and ask allGlowsLit whether the door opens.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/minigames/TrapDoorRings.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace TrapDoorRings {

namespace {

Rings freshRings() { return {initialRing(0), initialRing(1), initialRing(2), initialRing(3)}; }

// The rings after that many presses of each button.
Rings pressed(const std::array<int32_t, kRingCount>& presses) {
    Rings rings = freshRings();
    // A press adds the ring's own step, which may be -1, and setRingPosition does the wrapping:
    // ring 0 pressed three times goes from 5 through 6 and 7 to 0.
    for (size_t r = 0; r < rings.size(); ++r)
        for (int32_t i = 0; i < presses[r]; ++i) setRingPosition(rings[r], rings[r].position + rings[r].step);
    return rings;
}

TEST(TrapDoorRingsTest, PositionsWrapAndTheOffsetFollows) {
    struct Case {
        int32_t set;
        int32_t position;
        int32_t offset;
    };
    // The offset is the distance back to 0, modulo 8: position 3 gives 5, position 7 gives 1. Both
    // -1 and 9 wrap into range.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {3, 3, 5}, {8, 0, 0}, {-1, 7, 1}, {7, 7, 1}, {9, 1, 7}}) {
        Ring ring = initialRing(0);
        setRingPosition(ring, c.set);
        EXPECT_EQ(ring.position, c.position) << c.set;
        EXPECT_EQ(ring.offset, c.offset) << c.set;
    }
    // The gem at a place is the table's entry at place - position.
    Ring ring = initialRing(0);
    EXPECT_EQ(ring.position, 5);
    for (int32_t place = 0; place < kPlaces; ++place)
        EXPECT_EQ(gemAt(ring, place), ring.gems[static_cast<size_t>((place - 5 + 8) % 8)]) << place;
    EXPECT_EQ(initialRing(1).step, -1);
    EXPECT_EQ(initialRing(3).position, 2);
    // One past the last ring still gives a ring, with 0 as its first gem.
    EXPECT_EQ(initialRing(4).gems[0], 0);
}

TEST(TrapDoorRingsTest, TheStatedPressesOpenTheDoorAndNearMissesDoNot) {
    struct Case {
        std::array<int32_t, kRingCount> presses;
        bool open;
    };
    // The first row brings the rings to 0, 0, 0, 0 and the second to 7, 2, 6, 3. The third is the
    // first with full circles of eight added to three rings.
    const std::vector<Case> cases{
        {{3, 4, 4, 6}, true},  {{2, 2, 6, 1}, true},   {{11, 12, 4, 14}, true}, {{3, 4, 4, 5}, false},
        {{4, 4, 4, 6}, false}, {{0, 0, 0, 0}, false}, {{2, 2, 6, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allGlowsLit(pressed(c.presses)), c.open)
            << c.presses[0] << " " << c.presses[1] << " " << c.presses[2] << " " << c.presses[3];
    }
    // A lit glow needs exactly its two kinds, in either order.
    Rings rings = pressed({3, 4, 4, 6});
    for (const Glow& glow : kGlows) EXPECT_TRUE(glowLit(rings, glow)) << glow.name;
}

TEST(TrapDoorRingsTest, SixSetsOfPositionsOpenTheDoor) {
    std::set<std::array<int32_t, kRingCount>> open;
    // One set of rings serves all 8 * 8 * 8 * 8 = 4096 combinations, since setRingPosition takes
    // an absolute position.
    Rings rings = freshRings();
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t b = 0; b < 8; ++b)
            for (int32_t c = 0; c < 8; ++c)
                for (int32_t d = 0; d < 8; ++d) {
                    setRingPosition(rings[0], a);
                    setRingPosition(rings[1], b);
                    setRingPosition(rings[2], c);
                    setRingPosition(rings[3], d);
                    if (allGlowsLit(rings)) open.insert({a, b, c, d});
                }
    EXPECT_EQ(open.size(), 6u);
    EXPECT_TRUE(open.count({0, 0, 0, 0}));
    EXPECT_TRUE(open.count({7, 2, 6, 3}));
}

}  // namespace

}  // namespace TrapDoorRings
