/*
 * Computes the waveforms, dial placement and timing of the monitor without touching any display
 * object. Target and player values are both sums of falling pulses, which traceY() turns into
 * heights on the screen. Sweep takes time in fixed steps and owns the player's samples, while the
 * dials it reads belong to the caller, though it writes their passed marks. The pattern counter
 * lives in the game session, so it outlasts a single monitor.
 */
#include "game/minigames/Vital_SignsRules.h"

#include <algorithm>
#include <cmath>

#include "game/app/GameSession.h"

namespace Vital_SignsRules {

namespace {

// The counter of the running game session.
struct PatternCounter {
    int32_t next = 1;
};

}  // namespace

int32_t& vitalSignsPattern() { return gameSession().part<PatternCounter>().next; }

// The counter runs 1, 3, 4, 5 and onward. From 5 on, targetFor() uses its default set.
void advancePattern() {
    ++vitalSignsPattern();
    if (vitalSignsPattern() == 2) vitalSignsPattern() = 3;
}

// For x 450, 356 / 55.6 is 6.4, cut to 6; 6 * 55.6 + 121.8 is 455.4, which gives 455.
float snapPulseStart(float x) { return std::trunc(std::trunc((x - 94.0f) / 55.6f) * 55.6f + 121.8f); }

Target targetFor(int32_t pattern) {
    auto snapped = [](float a, float b, float c) {
        return std::array<float, kPulseCount>{snapPulseStart(a), snapPulseStart(b), snapPulseStart(c)};
    };
    switch (pattern) {
        case 1: return {{8, 4, 2}, {0, 1, 2}, snapped(250, 450, 700)};
        case 3: return {{2, 4, 8}, {2, 1, 0}, snapped(250, 650, 700)};
        case 4: return {{2, 8, 4}, {1, 2, 0}, snapped(250, 450, 600)};
        default: return {{8, 4, 2}, {0, 1, 2}, {233, 455, 677}};
    }
}

// The pulse is highest at its start: width 4 gives a length of 80, so 40 pixels in, half the
// height is left.
float pulseAt(float x, float start, float width, float height) {
    float length = width * kPulseLength;
    if (x < start || x > start + length) return 0.0f;
    return (1.0f - (x - start) / length) * height;
}

float targetValue(const Target& target, float x) {
    float value = 0.0f;
    for (size_t i = 0; i < kPulseCount; ++i)
        value += pulseAt(x, target.starts[i], target.widths[i], kHeights[static_cast<size_t>(target.heights[i])]);
    return value;
}

float playerValue(std::vector<DialPulse>& dials, float x) {
    float value = 0.0f;
    for (DialPulse& dial : dials) {
        // A passed dial stays silent until the wrap in step() clears the mark, so dragging it
        // ahead of the blinker does not make it pulse twice in one sweep.
        if (dial.passed || x < dial.x) continue;
        if (x > dial.x + dial.width * kPulseLength) {
            dial.passed = true;
            continue;
        }
        value += pulseAt(x, dial.x, dial.width, kHeights[static_cast<size_t>(dial.heightIndex)]);
    }
    return value;
}

// Overlapping pulses can add up to more than 1, so the value is capped before scaling. A value of
// 0 gives the flat baseline, and 0.5 swings up to 35 pixels to either side.
float traceY(float value, float x, float baseY) {
    return std::cos(x / 5.0f) * (std::min(value, 1.0f) * kTraceAmplitude) + baseY;
}

std::vector<QV::Point> curveSamples(const Target& target, float x0, float baseY) {
    std::vector<QV::Point> points;
    for (int32_t i = 1; i <= kCurveSamples; ++i) {
        float x = x0 + kCurveSpacing * static_cast<float>(i);
        points.push_back({x, traceY(targetValue(target, x), x, baseY)});
    }
    return points;
}

bool matches(const Target& target, const std::vector<DialPulse>& dials) {
    for (size_t i = 0; i < kPulseCount; ++i) {
        bool found = std::any_of(dials.begin(), dials.end(), [&](const DialPulse& d) {
            // Widths can be compared exactly because both sides come from the same whole-number
            // constants. They differ within each target, so one dial cannot stand in for two
            // pulses.
            return d.width == target.widths[i] && std::fabs(d.x - target.starts[i]) <= kMatchDistance &&
                   d.heightIndex == target.heights[i];
        });
        if (!found) return false;
    }
    return true;
}

int32_t nextHeight(int32_t index) { return index >= 2 ? 0 : index + 1; }

float dialRotation(int32_t index) { return index == 0 ? -45.0f : index == 2 ? 45.0f : 0.0f; }

float snapToColumn(float x, float trackLeft, float trackWidth) {
    float column = trackWidth / static_cast<float>(kTrackColumns);
    // A track without width leaves x alone and avoids a division by zero. With left 100 and width
    // 750 a column is 50, so x 260 falls in column 3 and moves to 275.
    if (column <= 0.0f) return x;
    return trackLeft + column * (std::trunc((x - trackLeft) / column) + 0.5f);
}

float clampToTrack(float x, float leftOffset, float width, float trackLeft, float trackRight) {
    if (x + leftOffset + width > trackRight - kTrackMargin) x = trackRight - kTrackMargin - width - leftOffset;
    // Tested last, so the left margin wins if the track is too short to keep both.
    if (x + leftOffset < trackLeft + kTrackMargin) x = trackLeft + kTrackMargin - leftOffset;
    return x;
}

Sweep::Sweep(double startMs, float targetBaseY, float playerBaseY)
    : time(startMs), targetBaseY(targetBaseY), playerBaseY(playerBaseY) {}

void Sweep::solve() {
    solved = true;
    speed = 2;
}

// Time short of a step is carried over: 20 ms give three steps and leave 2 ms for the next call.
void Sweep::advance(double nowMs, const Target& goal, std::vector<DialPulse>& dials) {
    while (nowMs - time > kStepMs) step(goal, dials);
    if (!done && samples.size() >= kTrimAt) samples.erase(samples.begin());
}

void Sweep::step(const Target& goal, std::vector<DialPulse>& dials) {
    time += kStepMs;
    auto s = static_cast<float>(speed);
    target.lineX += s;
    target.blinkerX += s;
    target.blinkerY = traceY(targetValue(goal, target.blinkerX), target.blinkerX, targetBaseY);
    player.lineX += s;
    player.blinkerX += s;
    player.blinkerY = traceY(playerValue(dials, player.blinkerX), player.blinkerX, playerBaseY);
    // The player's line alone decides the wrap, and all four x values are reset together, so the
    // two traces stay in step from then on.
    if (player.lineX >= kSweepEndX) {
        for (DialPulse& dial : dials) dial.passed = false;
        target.lineX = target.blinkerX = player.lineX = player.blinkerX = kSweepStartX;
        // Decided before the samples are cleared, so that the trace of the solved run is kept.
        if (solved) done = true;
        if (!done) samples.clear();
    }
    if (!done) samples.push_back({player.blinkerX, player.blinkerY});
}

}  // namespace Vital_SignsRules
