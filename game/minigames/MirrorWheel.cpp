/*
 * Holds the arithmetic of the mask wheel without touching any display object: names become
 * numbers, numbers become target slots, slots become angles, and two angles become a pair of
 * opposite spins. Slots count from 1 to 16, while the indices in a `PairLock` are positions in the
 * list the caller passed.
 */
#include "game/minigames/MirrorWheel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MirrorWheel {

// The numbers are slots, not mask numbers. Together the pairs cover each of the 16 slots once, and
// since targets lie two below the mask number, masks 1 and 2 belong to "anim1", 3 and 4 to
// "anim2", and so on.
const std::array<Pair, 8> kPairs{{{"anim1", 15, 16},
                                  {"anim2", 1, 2},
                                  {"anim3", 3, 4},
                                  {"anim4", 5, 6},
                                  {"anim5", 7, 8},
                                  {"anim6", 9, 10},
                                  {"anim7", 11, 12},
                                  {"anim8", 13, 14}}};

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An angle the spin takes as a start: above 0.
float spinStart(float degrees) { return degrees > 0.0f ? degrees : degrees + 360.0f; }

}  // namespace

int32_t pieceNumber(const QV::String& name) {
    const char* bytes = name.c_str();
    const int32_t n = bytes ? static_cast<int32_t>(std::strlen(bytes)) : 0;
    if (n >= 2 && isDigit(bytes[n - 2]) && isDigit(bytes[n - 1])) return (bytes[n - 2] - '0') * 10 + bytes[n - 1] - '0';
    if (n >= 1 && isDigit(bytes[n - 1])) return bytes[n - 1] - '0';
    return 0;
}

int32_t targetSlot(int32_t number) {
    if (number < 1 || number > kSlotCount) return number;
    // Adding 13 before the remainder keeps the sum positive: 1 gives 14 % 16 + 1 = 15, 3 gives 16
    // % 16 + 1 = 1, and 16 gives 29 % 16 + 1 = 14.
    return (number + kSlotCount - 3) % kSlotCount + 1;
}

float slotAngle(int32_t slot, bool left) {
    return static_cast<float>(slot) * kStepDegrees + (left ? kStepDegrees : 0.0f);
}

float snapAngle(float degrees) { return std::trunc(degrees / kStepDegrees + 0.5f) * kStepDegrees; }

SwapSpin planSwap(float rotationA, bool leftA, float rotationB, bool leftB) {
    float sa = snapAngle(rotationA);
    float sb = snapAngle(rotationB);
    // A left mask's rotation includes one extra step that its partner's lacks. With A left at 90
    // (slot 3) and B at 112.5 (slot 5), the starts become 67.5 and 135: A ends on 135, the left
    // angle of slot 5, and B on 67.5, the plain angle of slot 3.
    if (leftA && !leftB) {
        sa -= kStepDegrees;
        sb += kStepDegrees;
    } else if (leftB && !leftA) {
        sa += kStepDegrees;
        sb -= kStepDegrees;
    }
    const float delta = sa - sb;
    const float turns = delta / 360.0f;
    const float v = std::fabs(turns) > 0.5f ? std::fabs(turns) - 0.5f : turns;
    const float speed = std::min(10.0f * (1.0f - std::fabs(v)), 5.0f);

    SwapSpin spin;
    spin.startA = spinStart(sa);
    spin.startB = spinStart(sb);
    // Above half a turn the spin crosses zero instead: from 22.5 to 337.5, `turns` is -0.875, so A
    // goes backwards by 0.125 of a turn, or 45 degrees. At exactly 180 degrees either way, A spins
    // forwards.
    if (sb - sa > 180.0f) {
        spin.speedA = -speed;
        spin.turns = 1.0f + turns;
    } else if (sb >= sa) {
        spin.speedA = speed;
        spin.turns = std::fabs(turns);
    } else if (delta < 180.0f) {
        spin.speedA = -speed;
        spin.turns = turns;
    } else {
        spin.speedA = speed;
        spin.turns = 1.0f - turns;
    }
    spin.speedB = -spin.speedA;
    return spin;
}

PairLock checkPair(std::span<const SlotTarget> masks, int32_t slotA, int32_t slotB) {
    PairLock lock;
    for (int32_t i = 0; i < static_cast<int32_t>(masks.size()); ++i) {
        const SlotTarget& m = masks[static_cast<size_t>(i)];
        if (m.slot != slotA && m.slot != slotB) continue;
        if (m.slot != m.target) return {};
        if (lock.firstIndex < 0) {
            lock.firstIndex = i;
            continue;
        }
        lock.secondIndex = i;
        lock.locked = true;
        return lock;
    }
    // Fewer than two masks stood in these slots, so a fresh result also drops any `firstIndex`
    // already noted.
    return {};
}

bool allPlaced(std::span<const SlotTarget> masks) {
    return std::all_of(masks.begin(), masks.end(), [](const SlotTarget& m) { return m.slot == m.target; });
}

}  // namespace MirrorWheel
