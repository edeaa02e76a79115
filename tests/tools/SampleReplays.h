#pragma once

// The recordings the sample game's replay tests play, and the players they
// play them as, for every test that walks the same screens.

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ProfileBuilder.h"
#include "tests/support/RecordingBuilder.h"

namespace QV::test {

// From the logos through the whole story to the menu (PlayThroughTest), as a new player.
RecordingBuilder samplePlayThrough();
// More Games, the hub, the case files and the bonus chapter (BonusPlayThroughTest).
RecordingBuilder bonusPlayThrough();
// The player as the story's end left them.
ProfileContent storyFinished();
// The selection book: a search replayed, a wallpaper, the art, the guide, music (BonusBookPlayTest).
RecordingBuilder bookWalk();
// One board of a puzzle entry of the book: entries 1 to 4 (the suit door,
// the dice table, the cellar door, the rose cage), boards (variants) 1 to 4.
// Each board replays on its own, from the book, so the tests that play the
// boards take one board a test, side by side.
struct BookBoard {
    int entry = 1;
    int variant = 1;
    // For the tests' names: "SuitDoor1".
    std::string name;
    // The board's puzzle, as the replays' screen names it: "suit_replay_1".
    std::string puzzle;
};
// A board shows by its name in the tests' names.
void PrintTo(const BookBoard& board, std::ostream* out);
// Every board of every puzzle entry, entry by entry.
const std::vector<BookBoard>& bookBoards();
// The board replayed from the book and solved, after which the game returns
// to the book's puzzle page (BonusBookPlayTest).
RecordingBuilder bookBoardReplay(const BookBoard& board);
// Finished the story and the bonus chapter, with every hidden lantern found.
ProfileContent finishedPlayer();

}  // namespace QV::test
