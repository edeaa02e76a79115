#pragma once

// What the random player checks while it plays: the game's holds, whether
// anything still moves or shows, and the saved progress against the store.
// Everything that reads the game's hold counters is here, in one place, so
// that it follows the game when the counters change hands.

#include <cstdint>
#include <string>

#include "tests/support/session/BonusKit.h"

namespace QV::test {

// The holds that keep a player from playing on, as the running game has them.
struct GameHolds {
    int32_t inputLock = 0;
    uint32_t pending = 0;
    int32_t cinematic = 0;
    bool hudBusy = false;

    bool anyHeld() const { return inputLock != 0 || pending != 0 || cinematic != 0 || hudBusy; }
    friend bool operator==(const GameHolds&, const GameHolds&) = default;
    std::string describe() const;
};

// The running game's holds; all clear when no game runs.
GameHolds holdsNow();
// The holds that nothing on the screen accounts for: an open close-up keeps
// one pending operation while the player looks at it.
GameHolds holdsUnaccountedFor();

// A script is still running (a script delay is scheduled): its remaining
// actions cannot be saved, so the program's exit keeps the last save.
bool scriptStillRuns();

// Something the player waits for rather than plays through: a film, a
// dialogue, speech, a message box, a tip or the found-item popup.
bool somethingShows();
// Whether any object on the stage is moved by a tween.
bool somethingMoves();

// Every hold the visit that just ended took was given back or ended with it:
// the game's counters are what the live holds of the new visit add up to.
// "" when sound, otherwise what is counted beyond them.
std::string visitHoldsLeft();

// The saved part of the progress store as text, one value a line, in a fixed order.
std::string progressInMemory();
// The same for the player's profile as the disk holds it; the store is left as it was.
std::string progressOnDisk();
// The lines in which the two differ, "" when they are the same.
std::string progressDifference(const std::string& memory, const std::string& disk);

// The id of the location shown, "" when none.
std::string locationShown();

// The bonus content shown over the menu, as the bonus kit reads it; all
// null when the menu shows none.
BonusView bonusShown();

}  // namespace QV::test
