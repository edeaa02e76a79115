#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/display/Geometry.h"

// The rules of the heart monitor: three pulses of a target waveform, three
// dials that each make a pulse of their own width at their x and height, and
// the sweep that draws both traces across the screen in 6 ms steps.
namespace Vital_SignsRules {

constexpr int32_t kPulseCount = 3;
// The player's pulse heights by index.
constexpr std::array<float, 3> kHeights{0.25f, 0.5f, 1.0f};
// A pulse falls from its height to 0 over its width factor times this.
constexpr float kPulseLength = 20.0f;
constexpr float kTraceAmplitude = 70.0f;
constexpr float kStepMs = 6.0f;
constexpr float kSweepStartX = 84.0f;
constexpr float kSweepEndX = 926.0f;
constexpr size_t kTrimAt = 60;
constexpr int32_t kTrackColumns = 15;
// Dials keep this far from either end of the track.
constexpr float kTrackMargin = 35.0f;
constexpr float kMatchDistance = 5.0f;
constexpr int32_t kCurveSamples = 180;
constexpr float kCurveSpacing = 5.0f;
// Dial width factors in the dials' order.
constexpr std::array<float, kPulseCount> kDialWidths{4.0f, 2.0f, 8.0f};

struct Target {
    std::array<float, kPulseCount> widths{};
    std::array<int32_t, kPulseCount> heights{};
    std::array<float, kPulseCount> starts{};
};

// Which target the next monitor shows: 1 at program start, never saved.
int32_t& vitalSignsPattern();
// A first win moves the counter on; 2 is passed over.
void advancePattern();
Target targetFor(int32_t pattern);
// Pulse starts fall on a 55.6 px grid from x 94.
float snapPulseStart(float x);

// A dial's pulse: its x, width factor, height index, and whether the sweep
// has passed it this time across.
struct DialPulse {
    float x = 0.0f;
    float width = 0.0f;
    int32_t heightIndex = 1;
    bool passed = false;
};

// The sawtooth that jumps to the height at start and falls to 0 over width x 20 px.
float pulseAt(float x, float start, float width, float height);
float targetValue(const Target& target, float x);
// The dials' waveform at x; a dial whose pulse the sweep has left behind is
// marked passed and adds nothing for the rest of the sweep.
float playerValue(std::vector<DialPulse>& dials, float x);
// A trace's height at x for a waveform value.
float traceY(float value, float x, float baseY);
// The target waveform on a trace, sampled every 5 px from x0 + 5.
std::vector<QV::Point> curveSamples(const Target& target, float x0, float baseY);

// Each target pulse has a dial of its width, within 5 px of its start, at its height.
bool matches(const Target& target, const std::vector<DialPulse>& dials);
// The next height index after a click, and the dial's rotation for an index.
int32_t nextHeight(int32_t index);
float dialRotation(int32_t index);

// A track of 15 equal columns: x moved to the centre of its column.
float snapToColumn(float x, float trackLeft, float trackWidth);
// A dial whose edges lie `leftOffset` and `leftOffset + width` from its x,
// kept 35 px inside both ends of the track.
float clampToTrack(float x, float leftOffset, float width, float trackLeft, float trackRight);

// The two traces' sweep.
class Sweep {
public:
    struct Trace {
        float lineX = kSweepStartX;
        float blinkerX = kSweepStartX;
        float blinkerY = 0.0f;
    };
    Sweep(double startMs, float targetBaseY, float playerBaseY);
    // Takes every whole 6 ms step up to now. Once past the player samples'
    // limit, one sample is dropped for the call, however many steps it took.
    void advance(double nowMs, const Target& target, std::vector<DialPulse>& dials);
    // The dials match: the sweep doubles its speed and is done at its next wrap.
    void solve();

    Trace target, player;
    std::vector<QV::Point> samples;
    int32_t speed = 1;
    bool solved = false;
    bool done = false;
    double time = 0.0;

private:
    void step(const Target& target, std::vector<DialPulse>& dials);
    float targetBaseY, playerBaseY;
};

}  // namespace Vital_SignsRules
