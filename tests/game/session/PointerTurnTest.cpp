/*
 * Checks that wrapDegrees brings angles into 0 up to, but not including, 360.
 */
#include <gtest/gtest.h>

#include "game/session/PointerTurn.h"

namespace {

TEST(PointerTurnTest, DegreesAreWrappedIntoZeroTo360) {
    EXPECT_FLOAT_EQ(wrapDegrees(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(wrapDegrees(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(wrapDegrees(-360.0f), 0.0f);
    EXPECT_FLOAT_EQ(wrapDegrees(400.0f), 40.0f);
    // In float, 360 minus 0.000001 rounds to 360 itself, so simply adding a full turn would land
    // outside the range.
    float nearlyFull = wrapDegrees(-1e-6f);
    EXPECT_GE(nearlyFull, 0.0f);
    EXPECT_LT(nearlyFull, 360.0f);
}

}  // namespace
