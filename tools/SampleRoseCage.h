#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class Canvas;
class GlyphRasterizer;
class SampleFolder;

// Willow Lane's rose cage, after the first chapter: the basket by the
// square's lantern holds four glass roses, which go into the cage's straps;
// the straps lift and three picture-logic boards follow, each freeing one
// padlock, and then the chains fall. The bonus book replays its four other
// sets of boards on the replay location.
inline constexpr const char* kRoseCage = "rose_cage";
inline constexpr const char* kRoseBasket = "rose_basket";
inline constexpr const char* kRoseCageArt = "data/swf/minigames/53_PUZ_Cage.qvf";
// Set when the basket gave the roses, and when the cage was opened.
inline constexpr const char* kRosesTaken = "ROSES_TAKEN";
inline constexpr const char* kRoseCageOpened = "ROSE_CAGE_OPENED";
// The roses, in the order the basket gives them (so the order of the bar).
inline constexpr const char* kRoses[] = {"RedRose", "GreenRose", "BlueRose", "YellowRose"};

// The story blocks of the book's rose cage replays, boards 1 to 4.
inline constexpr const char* kRoseCageReplayBlocks[4] = {"Bonus Content_591", "Bonus Content_592",
                                                         "Bonus Content_593", "Bonus Content_594"};

// The lane's script for the cage after the first chapter, and what the lane
// runs on arrival then: a cage opened earlier shows open.
std::string roseCageScript();
std::string roseCageArrival();
// The square's basket of roses after the first chapter.
std::string roseBasketScript();
// The replay location's blocks that start the replay boards, and their
// entries in the story.
std::string roseCageReplayBlocks();
std::string roseCageReplayStoryBlocks();

// The cage in the lane, shut or open, and the basket by the lantern.
Canvas roseCagePicture(bool open);
Canvas roseBasketPicture();

// The puzzle's art, the roses' pictures and the puzzle's sounds.
void writeRoseCage(SampleFolder& folder, const std::string& fontFolder);

const std::vector<std::pair<const char*, const char*>>& roseCageStrings();

}  // namespace QV::sample
