#pragma once

// What a player who knows the sample's puzzles does with one once it shows:
// the items it takes from the bar, then the clicks that solve its board, all
// as places on the screen, so that the answer is played through the real
// path like any other click.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/SamplePlaces.h"

namespace QV::test {

enum class Puzzle {
    Strongbox,
    SuitDoor,
    Lantern,
    RoseCage,
    DiceTable,
    CellarDoor,
    LampLock,
    HiddenObjects,
    BonusChapter,
};
inline constexpr int kPuzzles = 9;
const char* puzzleName(Puzzle puzzle);

struct ShownPuzzle {
    Puzzle puzzle;
    // This showing of it: another opening is another showing.
    const void* showing = nullptr;
    // The book's replays are numbered from 1; the story's own board is 0.
    int variant = 0;
    // Shown by its location, not open: only its items are used there.
    bool inLocation = false;
    // The game offers to skip it.
    bool skipOffered = false;
    sample::Place skip{};
};

// The puzzle a minigame's or close-up's source plays, if it is one of these.
std::optional<Puzzle> puzzleOfSource(const std::string& src);

// The puzzle the running game shows now, if any. The lantern, the lamp
// lock's door and the search scenes are shown by their locations.
std::optional<ShownPuzzle> puzzleShown();

struct ItemUse {
    const char* item;
    sample::Place target;
};
// The items the puzzle takes, and where each goes.
std::vector<ItemUse> itemsTaken(const ShownPuzzle& shown);
// The slot of the item bar that shows the item, -1 when the bar does not hold it.
int barSlotOf(const char* item);

struct AnswerClick {
    sample::Place place;
    // How long the board takes to settle after the click.
    int settleMs;
};
// The clicks that solve the puzzle's board once its items are in.
std::vector<AnswerClick> boardAnswer(const ShownPuzzle& shown);

// Whether the game's progress has the story's switch set.
bool isSet(const char* variable);

// The first puzzle of the story, of those the player knows, that is ready to
// play (what it takes has been found) and not yet solved; and the click that
// takes the player a step towards it: its place in its location, or the way
// to that location; an empty place when the player is where its items are
// used. None when no such puzzle is in the story's locations.
struct StepTowards {
    Puzzle puzzle;
    sample::Place place;
};
std::optional<StepTowards> stepTowardsAPuzzle(const std::function<bool(Puzzle)>& known);

}  // namespace QV::test
