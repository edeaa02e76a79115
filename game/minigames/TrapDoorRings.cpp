/*
 * Tells which gem stands at a fixed place and which glows are lit, for rings the caller keeps. A
 * turn leaves the gems array as it is and changes just position and offset, so a ring has to be
 * moved through setRingPosition to keep the two in step.
 */
#include "game/minigames/TrapDoorRings.h"

namespace TrapDoorRings {

namespace {

// The remainder of a negative number is negative in C++, so 8 is added and reduced again: -1 gives
// 7, a valid slot.
int32_t wrapPlace(int32_t value) { return ((value % kPlaces) + kPlaces) % kPlaces; }

struct RingData {
    int32_t position;
    int32_t step;
    std::array<int32_t, kPlaces> gems;
};

constexpr std::array<RingData, kRingCount> kInitial{{{5, 1, {10, 11, 10, 12, 11, 10, 11, 12}},
                                                     {4, -1, {12, 10, 11, 12, 10, 11, 12, 11}},
                                                     {4, -1, {11, 12, 10, 12, 11, 10, 12, 10}},
                                                     {2, 1, {10, 12, 11, 12, 10, 11, 10, 12}}}};

}  // namespace

// The pairs link rings 0-1, 0-3, 1-2 and 3-2, so each ring serves two glows and turning it for one
// can put out the other.
const std::array<Glow, 4> kGlows{{{"purple_skullgem_glow_1", 0, 2, 1, 6, 10, 12},
                                  {"green_skullgem_glow_1", 0, 4, 3, 0, 10, 11},
                                  {"green_skullgem_glow_2", 1, 4, 2, 0, 10, 11},
                                  {"orange_skullgem_glow", 3, 2, 2, 6, 11, 12}}};

Ring initialRing(int32_t number) {
    Ring ring;
    if (number < 0 || number >= kRingCount) return ring;
    const RingData& data = kInitial[static_cast<size_t>(number)];
    ring.step = data.step;
    ring.gems = data.gems;
    setRingPosition(ring, data.position);
    return ring;
}

void setRingPosition(Ring& ring, int32_t position) {
    ring.position = wrapPlace(position);
    ring.offset = wrapPlace(kPlaces - position);
}

int32_t gemAt(const Ring& ring, int32_t place) {
    // Ring 0 starts at position 5 with offset 3, so place 2 reads slot 5, a gem of kind 10.
    return ring.gems[static_cast<size_t>(wrapPlace(place + ring.offset))];
}

bool glowLit(const Rings& rings, const Glow& glow) {
    const int32_t a = gemAt(rings[static_cast<size_t>(glow.ringA)], glow.placeA);
    const int32_t b = gemAt(rings[static_cast<size_t>(glow.ringB)], glow.placeB);
    return (a == glow.kindA && b == glow.kindB) || (a == glow.kindB && b == glow.kindA);
}

bool allGlowsLit(const Rings& rings) {
    for (const Glow& glow : kGlows)
        if (!glowLit(rings, glow)) return false;
    return true;
}

}  // namespace TrapDoorRings
