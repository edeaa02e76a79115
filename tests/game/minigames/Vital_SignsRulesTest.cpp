/*
 * Checks the vital-signs puzzle's rules as plain functions and values, without opening the puzzle:
 * a counter picks the target, dial positions are clamped and snapped, dials are compared with the
 * target, and a sweep moves on step by step. Two things carry state. The pattern counter is one
 * variable handed out by reference, so the test that changes it puts it back. A Sweep and its
 * dials remember earlier calls, so the order of calls within a test matters.
 */
#include "game/minigames/Vital_SignsRules.h"

#include <gtest/gtest.h>

#include <vector>

// The tests sit in the rules' namespace, so its names need no qualifying.
namespace Vital_SignsRules {

namespace {

TEST(Vital_SignsRulesTest, TheCounterPicksTheTargetAndSkipsTwo) {
    struct Case {
        int32_t pattern;
        Target expect;
    };
    const std::vector<Case> cases{{1, {{8, 4, 2}, {0, 1, 2}, {233, 455, 677}}},
                                  {3, {{2, 4, 8}, {2, 1, 0}, {233, 677, 677}}},
                                  {4, {{2, 8, 4}, {1, 2, 0}, {233, 455, 622}}},
                                  {5, {{8, 4, 2}, {0, 1, 2}, {233, 455, 677}}},
                                  {2, {{8, 4, 2}, {0, 1, 2}, {233, 455, 677}}}};
    for (const Case& c : cases) {
        Target t = targetFor(c.pattern);
        EXPECT_EQ(t.widths, c.expect.widths) << c.pattern;
        EXPECT_EQ(t.heights, c.expect.heights) << c.pattern;
        EXPECT_EQ(t.starts, c.expect.starts) << c.pattern;
    }
    int32_t saved = vitalSignsPattern();
    // The call returns a reference, so assigning to it sets the counter. From 1 the first advance
    // lands on 3, and after that it goes up by one.
    vitalSignsPattern() = 1;
    std::vector<int32_t> met;
    for (int i = 0; i < 4; ++i) {
        advancePattern();
        met.push_back(vitalSignsPattern());
    }
    EXPECT_EQ(met, (std::vector<int32_t>{3, 4, 5, 6}));
    vitalSignsPattern() = saved;
}

TEST(Vital_SignsRulesTest, TrackColumnsSnapToTheirCentres) {
    // The track of the art: x 94 to 928, 15 columns of 55.6 px.
    struct Case {
        float x, expect;
    };
    // 149 lies 55 px into the track, still in the first column; 150 lies 56 px in, so it gets the
    // second centre, 94 + 1.5 * 55.6 = 177.4.
    for (const Case& c : std::vector<Case>{{94, 121.8f}, {149, 121.8f}, {150, 177.4f}, {280, 288.6f}, {455, 455.4f},
                                           {700, 677.8f}, {927, 900.2f}}) {
        EXPECT_NEAR(snapToColumn(c.x, 94, 834), c.expect, 0.01f) << c.x;
    }
    // Each pulse start lies within a pixel of its column's centre.
    for (float x : {250.0f, 450.0f, 600.0f, 650.0f, 700.0f}) {
        float start = snapPulseStart(x);
        EXPECT_NEAR(snapToColumn(start, 94, 834), start, 1.0f) << x;
    }
    // A dial 30 px wide, its x at its left edge, keeps 35 px inside the track.
    EXPECT_FLOAT_EQ(clampToTrack(100, 0, 30, 94, 928), 129);
    EXPECT_FLOAT_EQ(clampToTrack(880, 0, 30, 94, 928), 863);
    EXPECT_FLOAT_EQ(clampToTrack(500, 0, 30, 94, 928), 500);
    // The second argument is the offset of the left edge from x. With -15, x is the dial's middle,
    // so its least value is 94 + 35 + 15 = 144.
    EXPECT_FLOAT_EQ(clampToTrack(100, -15, 30, 94, 928), 144);
}

TEST(Vital_SignsRulesTest, AMatchNeedsEachPulsesWidthWithinFivePixelsAtItsHeight) {
    // The widths come as 4, 2, 8, an order neither target below has, so a match must pair by width
    // and not by index.
    auto dials = [](float a, int32_t ha, float b, int32_t hb, float c, int32_t hc) {
        return std::vector<DialPulse>{{a, 4, ha, false}, {b, 2, hb, false}, {c, 8, hc, false}};
    };
    struct Case {
        int32_t pattern;
        std::vector<DialPulse> dials;
        bool expect;
    };
    // Counter 1 wants width 4 at 455: 460 is 5 px off and passes, 461 is 6 px off and fails.
    const std::vector<Case> cases{
        {1, dials(455.4f, 1, 677.8f, 2, 233.0f, 0), true},
        {1, dials(460, 1, 672, 2, 228, 0), true},
        {1, dials(461, 1, 677, 2, 233, 0), false},
        {1, dials(455, 1, 677, 2, 233, 1), false},
        {1, dials(677, 1, 455, 2, 233, 0), false},
        // Two pulses start at 677: the width-4 and width-8 dials both stand there.
        {3, dials(677.8f, 1, 233.0f, 2, 677.8f, 0), true},
        {3, dials(677.8f, 1, 233.0f, 2, 622.2f, 0), false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(matches(targetFor(cases[i].pattern), cases[i].dials), cases[i].expect) << i;
    EXPECT_EQ(nextHeight(0), 1);
    EXPECT_EQ(nextHeight(1), 2);
    EXPECT_EQ(nextHeight(2), 0);
    EXPECT_EQ(dialRotation(0), -45.0f);
    EXPECT_EQ(dialRotation(1), 0.0f);
    EXPECT_EQ(dialRotation(2), 45.0f);
}

TEST(Vital_SignsRulesTest, PulsesFallOverTheirWidthAndAPassedDialStaysSilent) {
    // A pulse begins at its full height and falls in a straight line to 0 over 20 px per unit of
    // width. Width 2 lasts 40 px, so 20 px in, a height of 0.5 has become 0.25.
    EXPECT_FLOAT_EQ(pulseAt(99, 100, 2, 1), 0);
    EXPECT_FLOAT_EQ(pulseAt(100, 100, 2, 1), 1);
    EXPECT_FLOAT_EQ(pulseAt(120, 100, 2, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(pulseAt(140, 100, 2, 1), 0);
    EXPECT_FLOAT_EQ(pulseAt(141, 100, 2, 1), 0);
    std::vector<DialPulse> dials{{100, 2, 2, false}, {110, 4, 0, false}};
    // Pulses add up. Height 2 counts as 1 and is 20 of 40 px in; height 0 counts as 0.25 and is 10
    // of 80 px in.
    EXPECT_FLOAT_EQ(playerValue(dials, 120), 0.5f + 0.25f * (1.0f - 10.0f / 80.0f));
    EXPECT_FALSE(dials[0].passed);
    EXPECT_FLOAT_EQ(playerValue(dials, 141), 0.25f * (1.0f - 31.0f / 80.0f));
    EXPECT_TRUE(dials[0].passed);
    EXPECT_FALSE(dials[1].passed);
    // Only the wrap clears the flag.
    EXPECT_FLOAT_EQ(playerValue(dials, 100), 0.0f);
    EXPECT_FLOAT_EQ(traceY(0, 10, 300), 300);
    EXPECT_NEAR(traceY(2, 0, 300), 370, 0.001f);
    std::vector<QV::Point> curve = curveSamples(targetFor(1), 84, 100);
    ASSERT_EQ(curve.size(), 180u);
    EXPECT_FLOAT_EQ(curve.front().x, 89);
    EXPECT_FLOAT_EQ(curve.back().x, 984);
}

TEST(Vital_SignsRulesTest, TheSweepTrimsOneSamplePerCallAndStartsAgainAtTheWrap) {
    Sweep sweep(0.0, 100, 300);
    std::vector<DialPulse> dials{{200, 2, 1, false}};
    Target target = targetFor(1);
    double now = 0.0;
    auto call = [&](int steps) {
        now += 6.0 * steps;
        sweep.advance(now + 0.5, target, dials);
    };
    for (int i = 0; i < 70; ++i) call(1);
    EXPECT_EQ(sweep.samples.size(), 59u) << "one step a call keeps the length";
    EXPECT_FLOAT_EQ(sweep.player.blinkerX, 84 + 70);
    call(3);
    // Three steps add three samples, but the one call drops a single one: 59 + 3 - 1 = 61.
    EXPECT_EQ(sweep.samples.size(), 61u);
    call(1);
    EXPECT_EQ(sweep.samples.size(), 61u);
    // Up to the wrap at 926: the lines go back to 84 and the trace starts again there.
    call(926 - 84 - 74 - 1);
    EXPECT_FLOAT_EQ(sweep.player.lineX, 925);
    call(1);
    EXPECT_FLOAT_EQ(sweep.player.lineX, 84);
    EXPECT_FLOAT_EQ(sweep.target.blinkerX, 84);
    ASSERT_EQ(sweep.samples.size(), 1u);
    EXPECT_FLOAT_EQ(sweep.samples[0].x, 84);

    // Solved: twice as fast, done at the next wrap, no more samples after it.
    sweep.solve();
    // At 2 px a step this reaches 84 + 840 = 924, one step short of the wrap at 926.
    call(420);
    EXPECT_FALSE(sweep.done);
    EXPECT_FLOAT_EQ(sweep.player.lineX, 924);
    call(1);
    EXPECT_TRUE(sweep.done);
    size_t kept = sweep.samples.size();
    call(10);
    EXPECT_EQ(sweep.samples.size(), kept);
    EXPECT_FLOAT_EQ(sweep.player.lineX, 104);
}

}  // namespace

}  // namespace Vital_SignsRules
