#pragma once

#include <array>
#include <cstdint>

#include "game/minigames/PuzzlePieces.h"

// The rules of the plant's feeding machine: four battery dials, each turning
// a linked dial too, and one clamped valve per colour that stands open while
// its dial points at one of three angles.
namespace NutrientDeliveryRules {

enum class Colour : int32_t { Green, Red, Blue, Orange };
constexpr int32_t kColourCount = 4;
constexpr size_t index(Colour c) { return static_cast<size_t>(c); }

// The plant killer first, then the four batteries; any order will do.
extern const std::array<PuzzlePiece, 5> kItems;

// A click turns the dial and its linked dial (degrees, clockwise positive)
// and closes the valves of both colours.
struct DialLink {
    float ownTurn;
    Colour linked;
    float linkedTurn;
};
const DialLink& linkOf(Colour clicked);
constexpr float kTurnSeconds = 0.3f;

// The order the valves are examined after a turn.
constexpr std::array<Colour, 4> kValveOrder{Colour::Red, Colour::Blue, Colour::Green, Colour::Orange};
// Whether a dial at this rotation opens its valve: strictly within one degree
// of one of the valve's three angles, read in [0, 360).
bool valveOpensAt(Colour valve, float rotationDegrees);

// Clamp positions along x in the valve's space.
constexpr float kRightClosedX = 551.0f, kLeftClosedX = 459.0f;
constexpr float kRightOpenX = 566.0f, kLeftOpenX = 444.0f;

// Which valves are open. A valve's flag stays set while it stays open, so its
// release sound plays once each time it opens.
class Valves {
public:
    struct Check {
        std::array<bool, kColourCount> open{};      // by colour: clamps open now
        std::array<bool, kColourCount> released{};  // by colour: opened by this check
        bool allOpen = false;                       // every flag set: the plant drinks
    };
    // A click on `clicked` is starting a turn: the valves of both dials it moves close.
    void startTurn(Colour clicked);
    // The turn has ended with the dials at these rotations (by colour).
    Check check(const std::array<float, kColourCount>& rotations);
    bool isOpen(Colour c) const { return open[index(c)]; }

private:
    std::array<bool, kColourCount> open{};
};

}  // namespace NutrientDeliveryRules
