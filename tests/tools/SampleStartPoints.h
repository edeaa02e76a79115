#pragma once

// Places in the sample's story a random player can start from: the player's
// profile as the story saves it on the way, one step after the other, from a
// new player to the end of the bonus chapter. Each step's profile is the one
// before with what the story changed in between, so it holds what the game
// itself would have saved there.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ProfileBuilder.h"

namespace QV::test {

struct StartPoint {
    // What the player has just done, for the log: "the strongbox opened".
    std::string name;
    ProfileContent player;
    // Whether the story's own replay saves exactly this profile on its way.
    bool savedByTheStory = true;
};

// Every start point, in the story's order; the first is a new player.
const std::vector<StartPoint>& sampleStartPoints();

// The start point a seed plays from: seeds take the steps in turn.
const StartPoint& startPointOf(uint32_t seed);
size_t startPointIndexOf(uint32_t seed);

}  // namespace QV::test
