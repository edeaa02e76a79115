#pragma once

#include <array>
#include <cstdint>

// The rules behind the slot machine's panel: three dials, each click turning
// one to three of them a quarter turn and moving the reels they drive by six
// frames. The reels stop on frames 4, 10, 16 or 22; all dials upright is the
// answer, which stands every reel on frame 4.
namespace SlotMachineDials {

constexpr int32_t kDialCount = 3;
constexpr float kTurnSeconds = 0.3f;

struct Machine {
    std::array<int32_t, kDialCount> reels{};
    std::array<float, kDialCount> dials{};
};
// Where the handle leaves the machine: reels on 10, 16, 16 and dials at 90, 180, 180.
Machine jammed();

// A reel's stop moved by delta: above 22 comes round to 4, below 4 to 22.
int32_t movedReel(int32_t frame, int32_t delta);

// What a click on a dial does, by the dial's art name.
struct DialTurn {
    const char* dial;
    std::array<int32_t, kDialCount> reelDelta;
    std::array<float, kDialCount> dialDelta;
};
// The row for "dial1", "dial2" or "dial3"; null for any other name.
const DialTurn* turnFor(const char* dialName);
// The click applied to the machine; rotations are read in [0, 360).
Machine turned(const Machine& machine, const DialTurn& turn);

// Within one degree of 0 (or 360).
bool upright(float rotation);
bool solved(const std::array<float, kDialCount>& rotations);

}  // namespace SlotMachineDials
