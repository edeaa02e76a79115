#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class SampleFolder;

// The bonus chapter, which the hub's "play" starts: its block and location.
inline constexpr const char* kBonusBlock = "LX Chapter_472";
inline constexpr const char* kBonusLocation = "46_NAV_Gate";
// Set once the chapter is done: the game saves and returns to the menu.
inline constexpr const char* kEndOfBonusChapter = "END_OF_HL_G_LX";

// The old gate at night ("data/swf/screens/46_NAV_Gate.qvf" and its script):
// fifteen hidden illusions, click areas "HICO_1".."HICO_15" over the objects
// "HICO_OBJ_1".."HICO_OBJ_15", and the gate, whose message ends the chapter.
// Also what a find shows: the sparkle "data/swf/HICO_Animation.qvf" and the
// HUD's tab that counts the finds, "data/swf/GUI_illusion_tab.qvf".
void writeBonusChapter(SampleFolder& folder, const std::string& fontFolder);

// The bonus chapter's texts.
const std::vector<std::pair<const char*, const char*>>& bonusChapterStrings();

}  // namespace QV::sample
