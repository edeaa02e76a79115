#pragma once

#include <string>

namespace QV::sample {

class SampleFolder;

// The bonus content hub "data/swf/Bonus_Content.qvf": a garden gate at night
// with its decoration ("foregroud", "rain"), the vines over the locked bonus
// chapter ("Anim_Vines": still, then a shake) and the six buttons "play",
// "puzzles", "casefiles", "extras", "music" and "exit", each with its "over"
// highlight, at the places tools/SamplePlaces.h gives.
void writeBonusHub(SampleFolder& folder, const std::string& fontFolder);

}  // namespace QV::sample
