/*
 * Works out what the slot machine's reels and dials read after a click, as plain values. turnFor
 * finds the row for a dial's name, turned applies it and returns a new Machine, and solved looks
 * at the dial rotations alone, so the reels stand right at the win just because every row moves
 * both in step.
 */
#include "game/minigames/SlotMachineDials.h"

#include <cmath>
#include <cstring>

#include "game/session/PointerTurn.h"

namespace SlotMachineDials {

namespace {

constexpr int32_t kLowestStop = 4;
constexpr int32_t kHighestStop = 22;

const std::array<DialTurn, kDialCount> kTurns{{{"dial1", {6, -6, 0}, {90.0f, -90.0f, 0.0f}},
                                               {"dial2", {-6, 6, -6}, {-90.0f, 90.0f, -90.0f}},
                                               {"dial3", {0, -6, 6}, {0.0f, -90.0f, 90.0f}}}};

}  // namespace

// Each reel stands at 4 plus 6 frames a quarter turn of its dial, so 180 degrees goes with frame
// 16. One click on dial2 and three on dial3 bring everything upright from here.
Machine jammed() { return {{10, 16, 16}, {90.0f, 180.0f, 180.0f}}; }

int32_t movedReel(int32_t frame, int32_t delta) {
    const int32_t moved = frame + delta;
    if (moved > kHighestStop) return kLowestStop;
    if (moved < kLowestStop) return kHighestStop;
    return moved;
}

const DialTurn* turnFor(const char* dialName) {
    if (!dialName) return nullptr;
    for (const DialTurn& turn : kTurns)
        if (std::strcmp(turn.dial, dialName) == 0) return &turn;
    return nullptr;
}

Machine turned(const Machine& machine, const DialTurn& turn) {
    Machine next = machine;
    for (size_t i = 0; i < kDialCount; ++i) {
        if (turn.reelDelta[i] != 0) next.reels[i] = movedReel(machine.reels[i], turn.reelDelta[i]);
        if (turn.dialDelta[i] != 0.0f) next.dials[i] = wrapDegrees(machine.dials[i] + turn.dialDelta[i]);
    }
    return next;
}

bool upright(float rotation) { return std::fabs(rotation) < 1.0f || std::fabs(rotation - 360.0f) < 1.0f; }

bool solved(const std::array<float, kDialCount>& rotations) {
    for (float r : rotations)
        if (!upright(r)) return false;
    return true;
}

}  // namespace SlotMachineDials
