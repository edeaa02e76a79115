#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/EventTypes.h"
#include "game/app/SpinAnimation.h"
#include "game/minigames/MirrorWheel.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace MirrorWheel {

namespace {

float wrapped(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

float angleGap(float a, float b) {
    float d = std::fabs(wrapped(a) - wrapped(b));
    return std::min(d, 360.0f - d);
}

TEST(MirrorWheelTest, NumbersTargetsAndAngles) {
    struct Case {
        const char* name;
        int32_t number;
        int32_t target;
    };
    const std::vector<Case> cases{
        {"piece1", 1, 15},      {"piece2", 2, 16},   {"piece3", 3, 1},   {"piece10", 10, 8},
        {"mask_piece16", 16, 14}, {"piece09", 9, 7}, {"piece", 0, 0},    {"piece17", 17, 17},
        {"piece_7", 7, 5},      {"p1e2", 2, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieceNumber(c.name), c.number) << c.name;
        EXPECT_EQ(targetSlot(pieceNumber(c.name)), c.target) << c.name;
    }
    EXPECT_FLOAT_EQ(slotAngle(1, false), 22.5f);
    EXPECT_FLOAT_EQ(slotAngle(1, true), 45.0f);
    EXPECT_FLOAT_EQ(slotAngle(16, false), 360.0f);
    EXPECT_FLOAT_EQ(snapAngle(33.0f), 22.5f);
    EXPECT_FLOAT_EQ(snapAngle(34.0f), 45.0f);
    EXPECT_FLOAT_EQ(snapAngle(359.0f), 360.0f);
    EXPECT_FLOAT_EQ(snapAngle(0.4f), 0.0f);
}

// Runs the planned spins through the spin animation on two bare objects:
// each must end on the angle of its new slot for its own side, the short way.
TEST(MirrorWheelTest, EverySwapEndsEachMaskOnItsNewSlotTheShortWay) {
    int32_t checked = 0;
    for (int32_t slotA = 1; slotA <= kSlotCount; ++slotA) {
        for (int32_t slotB = 1; slotB <= kSlotCount; ++slotB) {
            if (slotA == slotB) continue;
            for (int32_t sides = 0; sides < 4; ++sides) {
                const bool leftA = (sides & 1) != 0;
                const bool leftB = (sides & 2) != 0;
                QV::DisplayObject a;
                QV::DisplayObject b;
                a.localMatrix.setRotation(slotAngle(slotA, leftA));
                b.localMatrix.setRotation(slotAngle(slotB, leftB));
                const SwapSpin spin = planSwap(a.getRotation(), leftA, b.getRotation(), leftB);
                EXPECT_GT(spin.startA, 0.0f);
                EXPECT_GT(spin.startB, 0.0f);
                EXPECT_LE(spin.turns, 0.5f + 1e-4f);
                EXPECT_FLOAT_EQ(spin.speedA, -spin.speedB);
                EXPECT_FLOAT_EQ(std::fabs(spin.speedA), 5.0f);
                startSpin(&a, spin.speedA, spin.turns, spin.startA);
                startSpin(&b, spin.speedB, spin.turns, spin.startB);
                int32_t frames = 0;
                QV::Event tick(QV::EVENT_ENTER_FRAME);
                while (frames < 100 && (a.listenerCount(QV::EVENT_ENTER_FRAME) > 0 ||
                                        b.listenerCount(QV::EVENT_ENTER_FRAME) > 0)) {
                    tick.target = &a;
                    a.dispatchEvent(&tick);
                    tick.target = &b;
                    b.dispatchEvent(&tick);
                    ++frames;
                }
                EXPECT_LE(frames, 38);
                const std::string what = std::to_string(slotA) + (leftA ? "L" : "R") + " with " +
                                         std::to_string(slotB) + (leftB ? "L" : "R");
                EXPECT_LT(angleGap(a.getRotation(), slotAngle(slotB, leftA)), 1.0f) << what;
                EXPECT_LT(angleGap(b.getRotation(), slotAngle(slotA, leftB)), 1.0f) << what;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(MirrorWheelTest, APairLocksOnlyWhenBothOfItsMasksStandRight) {
    struct Case {
        const char* what;
        std::vector<SlotTarget> masks;
        bool locked;
        int32_t firstIndex;
        int32_t secondIndex;
    };
    const std::vector<Case> cases{
        {"both right", {{5, 9}, {1, 1}, {7, 7}, {2, 2}}, true, 1, 3},
        {"one off", {{1, 1}, {2, 3}, {3, 2}}, false, -1, -1},
        {"the first met is off", {{2, 5}, {1, 1}}, false, -1, -1},
        {"only one in the pair's slots", {{1, 1}, {4, 4}}, false, -1, -1},
        {"none", {}, false, -1, -1},
    };
    for (const Case& c : cases) {
        const PairLock lock = checkPair(c.masks, 1, 2);
        EXPECT_EQ(lock.locked, c.locked) << c.what;
        EXPECT_EQ(lock.firstIndex, c.firstIndex) << c.what;
        EXPECT_EQ(lock.secondIndex, c.secondIndex) << c.what;
    }
    EXPECT_TRUE(allPlaced(std::vector<SlotTarget>{{1, 1}, {16, 16}}));
    EXPECT_FALSE(allPlaced(std::vector<SlotTarget>{{1, 1}, {16, 15}}));
    // The pairs cover every slot once.
    std::vector<int32_t> seen(kSlotCount + 1, 0);
    for (const Pair& p : kPairs) {
        ++seen[static_cast<size_t>(p.first)];
        ++seen[static_cast<size_t>(p.second)];
    }
    for (int32_t s = 1; s <= kSlotCount; ++s) EXPECT_EQ(seen[static_cast<size_t>(s)], 1) << s;
}

}  // namespace

}  // namespace MirrorWheel
