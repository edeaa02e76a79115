#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class Canvas;
class SampleFolder;

// The lantern shop's cellar trap door, after the first chapter: the dice
// table's prize is three skull gems, which go into the door; then four rings
// of gems turn, each by its own knob and in its own direction, until the
// four lamps round the door burn. The bonus book replays it on the replay
// location, with the gems already in.
inline constexpr const char* kCellarDoor = "cellar_door";
inline constexpr const char* kCellarDoorArt = "data/swf/minigames/puz_trap_door.qvf";
// The skull gems, in the order the dice table gives them (so the order of the bar).
inline constexpr const char* kSkullGems[] = {"GreenSkull", "OrangeSkull", "VioletSkull"};
// Set when the trap door was opened.
inline constexpr const char* kCellarOpened = "CELLAR_DOOR_OPENED";

// The story blocks of the book's four trap door replays.
inline constexpr const char* kCellarDoorReplayBlocks[4] = {"Bonus Content_582", "Bonus Content_583",
                                                           "Bonus Content_584", "Bonus Content_585"};

// The shop's script for the trap door after the first chapter, and what the
// shop runs on arrival then: a door opened earlier shows open.
std::string cellarDoorScript();
std::string cellarDoorArrival();
// The skull gems, each straight to the bar.
std::string skullGemsGift();
// The replay location's blocks that start the replays, and their entries in the story.
std::string cellarDoorReplayBlocks();
std::string cellarDoorReplayStoryBlocks();

// The trap door in the shop's floor, shut or open.
Canvas cellarDoorPicture(bool open);

// The puzzle's art, the gems' pictures and the puzzle's sounds.
void writeCellarDoor(SampleFolder& folder);

const std::vector<std::pair<const char*, const char*>>& cellarDoorStrings();

}  // namespace QV::sample
