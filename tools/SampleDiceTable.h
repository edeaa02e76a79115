#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class Canvas;
class SampleFolder;

// The watchman's dice table in the square, after the first chapter: the rose
// cage gives five gold chips, which pay for a game; four white chips then go
// on the board beside his four black ones so that no two chips share a row,
// a column or a diagonal. He rolls, hands over his loaded dice, rolls again
// and owns up. The bonus book replays its four other boards on the replay
// location.
inline constexpr const char* kDiceTable = "dice_table";
inline constexpr const char* kDiceTableArt = "data/swf/minigames/06_PUZ_Craps.qvf";
inline constexpr const char* kGoldChip = "GoldChip";
inline constexpr int kGoldChips = 5;
inline constexpr const char* kLoadedDice = "LoadedDice";
// Set when the watchman's game was won.
inline constexpr const char* kDiceTableWon = "DICE_TABLE_WON";

// The story blocks of the book's dice table replays, boards 1 to 4.
inline constexpr const char* kDiceTableReplayBlocks[4] = {"Bonus Content_573", "Bonus Content_574",
                                                          "Bonus Content_575", "Bonus Content_576"};

// The square's script for the table after the first chapter, with what its
// game gives once won; what the square runs on arrival then.
std::string diceTableScript(const std::string& prize);
std::string diceTableArrival();
// The gold chips, each straight to the bar.
std::string goldChipsGift();
// The replay location's blocks that start the replay boards, and their
// entries in the story.
std::string diceTableReplayBlocks();
std::string diceTableReplayStoryBlocks();

// The table in the square.
Canvas diceTablePicture();

// The puzzle's art, the chips' and dice's pictures and the puzzle's sounds.
void writeDiceTable(SampleFolder& folder);

const std::vector<std::pair<const char*, const char*>>& diceTableStrings();

}  // namespace QV::sample
