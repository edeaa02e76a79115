#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/String.h"

// The rules of the mask wheel: sixteen masks in sixteen slots 22.5 degrees
// apart around one centre. Two masks clicked in turn exchange slots, both
// spinning round the centre; a mask drawn left of the centre stands one step
// further round for the same slot.
namespace MirrorWheel {

constexpr int32_t kSlotCount = 16;
constexpr float kStepDegrees = 22.5f;
constexpr float kCentreX = 498.0f;
constexpr float kCentreY = 315.0f;

// The number a mask's name ends in: its last two characters when both are
// digits, else its last character (0 when that is no digit).
int32_t pieceNumber(const QV::String& name);
// The slot a mask belongs in: its number minus 2, wrapping within 1 to 16;
// a number outside 1 to 16 is its own target.
int32_t targetSlot(int32_t number);
// The rotation of a mask's pivot in the slot.
float slotAngle(int32_t slot, bool left);
// The angle in whole steps: truncate(degrees / 22.5 + 0.5) steps.
float snapAngle(float degrees);

// Two slots that lock together, and the animation that plays for them.
struct Pair {
    const char* animation;
    int32_t first;
    int32_t second;
};
extern const std::array<Pair, 8> kPairs;

// How the two pivots of a swap spin: each by the same distance (in whole
// turns) the other way, from the start angle given to the spin. A starts
// where B should end and B where A should end, and each ends on the other's.
struct SwapSpin {
    float startA = 0.0f;
    float startB = 0.0f;
    float speedA = 0.0f;  // degrees a frame, signed by direction
    float speedB = 0.0f;
    float turns = 0.0f;
};
// The spins that exchange A and B, from their pivots' rotations in [0, 360):
// the shorter way round, with the step correction when only one is drawn
// left. A start at or below 0 is given one turn up, since the spin reads such
// a start as "where it stands now".
SwapSpin planSwap(float rotationA, bool leftA, float rotationB, bool leftB);

// A mask's slot and the slot it belongs in.
struct SlotTarget {
    int32_t slot;
    int32_t target;
};
// Whether the two masks in the pair's slots both stand on their targets,
// read in list order: the first mask in either slot that is off its target
// answers false; the second that is on it answers true. The indices of the
// two masks when true.
struct PairLock {
    bool locked = false;
    int32_t firstIndex = -1;
    int32_t secondIndex = -1;
};
PairLock checkPair(std::span<const SlotTarget> masks, int32_t slotA, int32_t slotB);
// Every mask on its target.
bool allPlaced(std::span<const SlotTarget> masks);

}  // namespace MirrorWheel
