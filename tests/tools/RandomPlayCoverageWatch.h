#pragma once

// In a seed's child: what of the game the seed reaches, read from the
// running game each frame, each step said once on a line starting with
// `kRandomPlayReached` (tests/tools/RandomPlayCoverage.h names the steps).
// A step already behind the player when the seed starts (the story's end in
// its profile, a scene it had completed) is not counted as reached.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "tests/tools/PuzzleAnswers.h"

namespace QV::test {

class CoverageWatch {
public:
    // Listens to the game's log for the puzzles' wins, passing every line on
    // to standard error as before. `knows` says which puzzles the seed knows:
    // one it does not know, opened and left unsolved, is fumbled.
    explicit CoverageWatch(std::function<bool(Puzzle)> knows);
    // A puzzle still open and unsolved as the seed ends was fumbled too.
    ~CoverageWatch();
    CoverageWatch(const CoverageWatch&) = delete;
    CoverageWatch& operator=(const CoverageWatch&) = delete;

    void afterFrame();

private:
    void reach(const std::string& step);
    void watchWindow(const std::string& location);
    void watchEnds();
    void watchBonusPages();
    void watchFumbles(const std::string& location);

    std::function<bool(Puzzle)> knows;
    // The puzzle open (a minigame or a close-up), "" when none; whether the
    // seed knew it and whether it has been solved since it opened.
    std::string puzzleOpen;
    std::string fumbleOfOpen;
    bool openKnown = false;

    std::set<std::string> reached;
    // The two ends as the first game of the seed found them, then as last seen.
    std::map<std::string, bool> endsBefore;
    // Hidden-object levels seen with items still to find.
    std::set<std::string> scenesUnfinished;
    // The close-up open, and what its location's objects were as it opened.
    std::string windowOpen;
    std::string windowLocation;
    std::string objectsAtOpening;
    int framesOpen = 0;
    int frame = 0;
};

}  // namespace QV::test
