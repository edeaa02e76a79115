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
// Boards of a puzzle entry of the book, replayed one after the other from
// the book: entries 1 to 4 (the suit door, the dice table, the cellar door,
// the rose cage), boards (variants) `first` to `last` of 1 to 4. The tests
// that play them take a run a test, side by side: the suit door's boards,
// which take longest, in two runs, each other entry's four in one.
struct BookBoards {
    int entry = 1;
    int first = 1;
    int last = 4;
    // For the tests' names: "SuitDoor1And2", "DiceTable".
    std::string name;
    // The boards' puzzle, as the replays' screen names it with each board's
    // number after it: "suit_replay" ("suit_replay_1").
    std::string puzzle;
};
// A run shows by its name in the tests' names.
void PrintTo(const BookBoards& boards, std::ostream* out);
// Every board of every puzzle entry, in runs, entry by entry.
const std::vector<BookBoards>& bookBoards();
// The boards replayed from the book and solved, the game returning to the
// book's puzzle page after each (BonusBookPlayTest).
RecordingBuilder bookBoardsReplay(const BookBoards& boards);
// Finished the story and the bonus chapter, with every hidden lantern found.
ProfileContent finishedPlayer();

}  // namespace QV::test
