#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The rules of the cellar trap door: four concentric rings of eight gems,
// each turned an eighth at a time in its own direction, and four glows that
// light when the gems meeting at two fixed places form their pair of kinds.
namespace TrapDoorRings {

constexpr int32_t kRingCount = 4;
constexpr int32_t kPlaces = 8;

struct Ring {
    // 0 to 7; the disc shows position x 45 degrees.
    int32_t position = 0;
    // +1 or -1 a press.
    int32_t step = 1;
    // The gem kinds by slot.
    std::array<int32_t, kPlaces> gems{};
    // 8 - position, in 0 to 7.
    int32_t offset = 0;
};

// The ring as a fresh door has it; ring numbers outside 0 to 3 have no data
// and answer an empty ring.
Ring initialRing(int32_t number);
// The position and the offset that follows from it, both brought into 0 to 7.
void setRingPosition(Ring& ring, int32_t position);
// The gem at a fixed place (0 to 7) of the ring.
int32_t gemAt(const Ring& ring, int32_t place);

struct Glow {
    const char* name;
    int32_t ringA, placeA;
    int32_t ringB, placeB;
    // The two kinds, in either order.
    int32_t kindA, kindB;
};
extern const std::array<Glow, 4> kGlows;

using Rings = std::array<Ring, kRingCount>;
bool glowLit(const Rings& rings, const Glow& glow);
bool allGlowsLit(const Rings& rings);

}  // namespace TrapDoorRings
