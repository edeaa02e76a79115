#pragma once

// The recordings the sample game's replay tests play, and the players they
// play them as, for every test that walks the same screens.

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
// Every board of one puzzle entry of the book replayed and solved, entries
// 1 to 4: the suit door, the dice table, the cellar door, the rose cage
// (BonusBookPlayTest).
RecordingBuilder suitDoorReplays();
RecordingBuilder diceTableReplays();
RecordingBuilder cellarDoorReplays();
RecordingBuilder roseCageReplays();
// Finished the story and the bonus chapter, with every hidden lantern found.
ProfileContent finishedPlayer();

}  // namespace QV::test
