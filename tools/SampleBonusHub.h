#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class SampleFolder;

// The bonus content hub "data/swf/Bonus_Content.qvf": a garden gate at night
// with its decoration ("foregroud", "rain"), the vines over the locked bonus
// chapter ("Anim_Vines": still, then a shake) and the six buttons "play",
// "puzzles", "casefiles", "extras", "music" and "exit", each with its "over"
// highlight, at the places tools/SamplePlaces.h gives.
void writeBonusHub(SampleFolder& folder, const std::string& fontFolder);

// The hub's case files "data/swf/GUI_casefile.qvf" (a sheet with "close" and
// the text boxes "text1" to "text6") and the main menu's More Games panel
// "data/swf/GUI_moregames.qvf" ("header", "close" and the four store buttons
// "store_1" to "store_4", each with "over" and its caption's box).
void writeBonusScreens(SampleFolder& folder, const std::string& fontFolder);

// The texts of the hub, its locks, the case files and More Games.
const std::vector<std::pair<const char*, const char*>>& bonusStrings();

}  // namespace QV::sample
