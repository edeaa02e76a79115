/*
 * Checks a row of number wheels that step up or down with wrap-around, take set positions into
 * range and join their values into a code string.
 */
#include <gtest/gtest.h>

#include "game/minigames/DigitWheels.h"

namespace {

TEST(DigitWheels, AStepWrapsAtBothEnds) {
    struct Case {
        int32_t positions;
        int32_t from;
        bool up;
        int32_t to;
    };
    // One position always steps back to itself, and a wheel with no positions stays at 0 in both
    // directions.
    const Case cases[] = {{10, 0, true, 1}, {10, 8, true, 9}, {10, 9, true, 0}, {10, 0, false, 9},
                          {10, 5, false, 4}, {12, 11, true, 0}, {12, 0, false, 11}, {1, 0, true, 0},
                          {0, 0, true, 0},   {0, 0, false, 0}};
    for (const Case& c : cases) {
        DigitWheels wheels(1, c.positions);
        wheels.set(0, c.from);
        wheels.step(0, c.up);
        EXPECT_EQ(wheels.value(0), c.to) << c.positions << " " << c.from << (c.up ? " up" : " down");
    }
}

TEST(DigitWheels, ThePositionsSetAreBroughtIntoRange) {
    DigitWheels wheels(1, 10);
    // Negative positions wrap upwards instead of keeping their sign: -21 plus three rounds of ten
    // is 9.
    for (auto [set, value] : {std::pair{7, 7}, {10, 0}, {23, 3}, {-1, 9}, {-21, 9}}) {
        wheels.set(0, set);
        EXPECT_EQ(wheels.value(0), value) << set;
    }
}

TEST(DigitWheels, TheCodeIsEveryWheelInDecimalAndOtherWheelsAreLeftAlone) {
    DigitWheels wheels(4, 10);
    EXPECT_EQ(wheels.code(), "0000");
    wheels.step(0, true);
    for (int i = 0; i < 5; ++i) wheels.step(1, true);
    wheels.set(2, 5);
    // Two steps down from 0 give 9 and then 8, the last digit of the code.
    wheels.step(3, false);
    wheels.step(3, false);
    EXPECT_EQ(wheels.code(), "1558");
    EXPECT_TRUE(wheels.shows("1558"));
    EXPECT_FALSE(wheels.shows("155"));
    // Indices outside the row change nothing, and reading one gives 0.
    wheels.step(4, true);
    wheels.step(-1, false);
    wheels.set(7, 3);
    EXPECT_EQ(wheels.value(4), 0);
    EXPECT_EQ(wheels.code(), "1558");

    // Wheels of more than ten positions write two digits for the high ones.
    DigitWheels wide(2, 12);
    wide.set(0, 10);
    wide.set(1, 3);
    EXPECT_EQ(wide.code(), "103");
    EXPECT_EQ(DigitWheels(0, 10).code(), "");
}

}  // namespace
