/*
 * Checks the dial and reel rules without the machine's screen. Sequences of clicks are replayed
 * from the jammed state, one turn after another, and the dials and reels they leave are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigames/SlotMachineDials.h"

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace SlotMachineDials {

namespace {

Machine play(const std::vector<const char*>& clicks) {
    // Every replay starts where the handle leaves the machine: dials at 90, 180 and 180 degrees,
    // reels on 10, 16 and 16.
    Machine m = jammed();
    for (const char* dial : clicks) {
        const DialTurn* turn = turnFor(dial);
        EXPECT_NE(turn, nullptr) << dial;
        // An unknown name has already failed the check above; it is passed over here so that the
        // pointer is not read.
        if (turn) m = turned(m, *turn);
    }
    return m;
}

TEST(SlotMachineDialsTest, ReelStopsComeRoundAtBothEnds) {
    struct Case {
        int32_t frame, delta, moved;
    };
    // The stops are 4, 10, 16 and 22, six frames apart. A step past either end comes in at the
    // other.
    for (const Case& c : std::vector<Case>{{22, 6, 4}, {4, -6, 22}, {10, 6, 16}, {16, -6, 10}, {16, 6, 22}})
        EXPECT_EQ(movedReel(c.frame, c.delta), c.moved) << c.frame << " " << c.delta;
    // Names are matched exactly, capitals included, and null is accepted as no dial.
    EXPECT_EQ(turnFor("dial4"), nullptr);
    EXPECT_EQ(turnFor("Dial1"), nullptr);
    EXPECT_EQ(turnFor(nullptr), nullptr);
}

TEST(SlotMachineDialsTest, TheAnswerStandsEveryDialUprightAndEveryReelOnFour) {
    struct Case {
        const char* what;
        std::vector<const char*> clicks;
        bool solved;
    };
    // The dial2 click gives dials 0, 270, 90. Each dial3 click then takes 90 from the second and
    // adds 90 to the third, so three bring both round to upright.
    const std::vector<Case> cases{
        {"one dial2, three dial3", {"dial2", "dial3", "dial3", "dial3"}, true},
        {"the same clicks in another order", {"dial3", "dial3", "dial2", "dial3"}, true},
        {"one dial3 short", {"dial2", "dial3", "dial3"}, false},
        {"dial1 for dial2", {"dial1", "dial3", "dial3", "dial3"}, false},
        {"as the handle left it", {}, false},
        {"four more dial1 come round again", {"dial2", "dial3", "dial3", "dial3", "dial1", "dial1", "dial1", "dial1"},
         true},
    };
    for (const Case& c : cases) {
        const Machine m = play(c.clicks);
        EXPECT_EQ(solved(m.dials), c.solved) << c.what;
        if (c.solved) {
            EXPECT_EQ(m.reels, (std::array<int32_t, 3>{4, 4, 4})) << c.what;
        }
    }
    // From the jam, dial1 swaps the first two dials' angles and reels and leaves the third alone.
    const Machine one = play({"dial1"});
    EXPECT_EQ(one.reels, (std::array<int32_t, 3>{16, 10, 16}));
    EXPECT_EQ(one.dials, (std::array<float, 3>{180.0f, 90.0f, 180.0f}));
}

TEST(SlotMachineDialsTest, UprightIsWithinOneDegree) {
    // The limit itself is outside: 0.9 passes, 1.0 does not.
    for (float r : {0.0f, 0.9f, 359.1f, 360.0f}) EXPECT_TRUE(upright(r)) << r;
    for (float r : {1.0f, 359.0f, 90.0f, 180.0f}) EXPECT_FALSE(upright(r)) << r;
}

}  // namespace

}  // namespace SlotMachineDials
