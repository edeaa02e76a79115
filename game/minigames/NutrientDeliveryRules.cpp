/*
 * Holds the item list and the link and angle tables, and decides from the dial rotations which
 * valves open. The caller announces a turn with startTurn, which clears the flags of the two moved
 * dials, and once the dials rest passes their rotations to check, which sets flags but does not
 * clear them.
 */
#include "game/minigames/NutrientDeliveryRules.h"

#include <cmath>

#include "game/session/PointerTurn.h"

namespace NutrientDeliveryRules {

// The third string of each entry is compared with the jar's and the batteries' clip names in
// showPiece, so the two must agree.
const std::array<PuzzlePiece, 5> kItems{
    {{"PlantKiller", "NUTRIENT_DELIVERY_PLANT_KILLER_INSERTED", "Plant_Killer"},
     {"RedBettery", "NUTRIENT_DELIVERY_RED_BATTERY_INSERTED", "red_1"},
     {"GreenBettery", "NUTRIENT_DELIVERY_GREEN_BATTERY_INSERTED", "green_1"},
     {"BlueBettery", "NUTRIENT_DELIVERY_BLUE_BATTERY_INSERTED", "blue_1"},
     {"OrangeBettery", "NUTRIENT_DELIVERY_ORANGE_BATTERY_INSERTED", "orange_1"}}};

namespace {

// By colour: green, red, blue, orange.
constexpr std::array<DialLink, kColourCount> kLinks{{{30.0f, Colour::Blue, -30.0f},
                                                     {30.0f, Colour::Blue, 30.0f},
                                                     {30.0f, Colour::Green, -60.0f},
                                                     {30.0f, Colour::Red, -60.0f}}};

// By colour: the angles at which the valve opens.
constexpr std::array<std::array<float, 3>, kColourCount> kAngles{{{60.0f, 180.0f, 300.0f},
                                                                   {30.0f, 150.0f, 270.0f},
                                                                   {90.0f, 210.0f, 330.0f},
                                                                   {60.0f, 180.0f, 300.0f}}};

}  // namespace

const DialLink& linkOf(Colour clicked) { return kLinks[index(clicked)]; }

// For green, 59.5 opens the valve while 59 and 61 do not. No listed angle lies near 0 or 360, so
// the test needs no wrap-around of its own.
bool valveOpensAt(Colour valve, float rotationDegrees) {
    float r = wrapDegrees(rotationDegrees);
    for (float angle : kAngles[index(valve)])
        if (r > angle - 1.0f && r < angle + 1.0f) return true;
    return false;
}

void Valves::startTurn(Colour clicked) {
    open[index(clicked)] = false;
    open[index(linkOf(clicked).linked)] = false;
}

Valves::Check Valves::check(const std::array<float, kColourCount>& rotations) {
    Check result;
    result.allOpen = true;
    for (Colour valve : kValveOrder) {
        size_t i = index(valve);
        result.open[i] = valveOpensAt(valve, rotations[i]);
        if (result.open[i]) {
            // Read before the flag is set on the next line, otherwise no valve would ever count as
            // released.
            result.released[i] = !open[i];
            open[i] = true;
        }
        result.allOpen = result.allOpen && open[i];
    }
    return result;
}

}  // namespace NutrientDeliveryRules
