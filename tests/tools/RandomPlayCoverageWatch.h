#pragma once

// In a seed's child: what of the game the seed reaches, read from the
// running game each frame, each step said once on a line starting with
// `kRandomPlayReached` (tests/tools/RandomPlayCoverage.h names the steps).
// A step already behind the player when the seed starts (the story's end in
// its profile, a scene it had completed) is not counted as reached.

#include <map>
#include <set>
#include <string>

namespace QV::test {

class CoverageWatch {
public:
    // Listens to the game's log for the puzzles' wins, passing every line on
    // to standard error as before.
    CoverageWatch();
    ~CoverageWatch();
    CoverageWatch(const CoverageWatch&) = delete;
    CoverageWatch& operator=(const CoverageWatch&) = delete;

    void afterFrame();

private:
    void reach(const std::string& step);
    void watchWindow(const std::string& location);
    void watchEnds();
    void watchBonusPages();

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
