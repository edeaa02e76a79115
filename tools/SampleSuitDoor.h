#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class Canvas;
class SampleFolder;

// The lantern shop's card cupboard, a suit door: the strongbox gives four
// suit pins, which go into the cupboard's door; the door slides open on a
// board of card-suit tiles, and once they form the clue's pattern the
// cupboard opens on the brass key. The bonus book replays its four other
// boards on the replay location.
inline constexpr const char* kSuitCupboard = "card_cupboard";
inline constexpr const char* kSuitDoorArt = "data/swf/minigames/03_PUZ_SuitDoor.qvf";
// Set when the strongbox gave the pins, and when the cupboard was opened.
inline constexpr const char* kSuitPinsTaken = "SUIT_PINS_TAKEN";
inline constexpr const char* kSuitCupboardOpened = "SUIT_CUPBOARD_OPENED";
// The game variable that makes the HUD's hint button give hints.
inline constexpr const char* kHintsEarned = "HINT_MIRROR_ACHIEVED";
// The pins, in the order the strongbox gives them (so the order of the bar).
inline constexpr const char* kSuitPins[] = {"SpadePin", "DiamondPin", "ClubPin", "HeartPin"};

// The board as the art lays it out, row by row from the top: 'C', 'H', 'S'
// or 'D' for a tile of clubs, hearts, spades or diamonds, '.' for the blank.
inline constexpr const char* kSuitDoorStart[5] = {"CCCHH", "CDCHH", "DSCSH", "DDH.S", "DDSSS"};

// The patterns the clue cards show, in the same letters: the story's board,
// then the replay boards 1 to 4.
inline constexpr const char* kSuitDoorPatterns[5][5] = {
    {"CCCHH", "CCCHH", "DD.HH", "DDSSS", "DDSSS"}, {"SDCHD", "SDCHC", "SDCHH", "SDCHS", "SDCH."},
    {"DD.SS", "DCCCS", "DCCHS", "DCHHS", "DHHHS"}, {"CHHHS", "CHHHS", "CC.SS", "CDDDS", "CDDDS"},
    {"DSHCD", "CDSHC", "HC.SH", "SHCDS", "DSHCD"}};

// The story blocks of the book's suit door replays, boards 1 to 4.
inline constexpr const char* kSuitDoorReplayBlocks[4] = {"Bonus Content_553", "Bonus Content_557",
                                                         "Bonus Content_560", "Bonus Content_563"};

// The shop's script for the cupboard, in each block that shows the shop.
std::string suitCupboardScript();
// What the shop runs on arrival: a cupboard opened earlier shows open.
std::string suitCupboardArrival();
// The strongbox's gift: the four pins, each straight to the bar.
std::string suitPinsGift();
// The replay location's blocks that start the replay boards, and their
// entries in the story.
std::string suitDoorReplayBlocks();
std::string suitDoorReplayStoryBlocks();

// The cupboard in the shop, shut or open.
Canvas suitCupboardPicture(bool open);

// The puzzle's art, the pins' pictures and the puzzle's sounds.
void writeSuitDoor(SampleFolder& folder, const std::string& fontFolder);

const std::vector<std::pair<const char*, const char*>>& suitDoorStrings();

}  // namespace QV::sample
