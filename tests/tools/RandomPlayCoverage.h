#pragma once

// What of the sample game random play reached: the steps the sample holds,
// read from its data (its locations, its puzzles, its hidden-object scenes,
// its dialogues and films), and a table of how many seeds reached each. A
// seed's child says what it reached on lines starting with `kRandomPlayReached`.

#include <set>
#include <string>
#include <vector>

namespace QV::test {

inline constexpr const char* kRandomPlayReached = "RANDOM PLAY REACHED: ";

// The steps' names, as the table and the child's lines give them.
std::string locationStep(const std::string& location);
std::string puzzleOpenedStep(const std::string& puzzle);
std::string puzzleSolvedStep(const std::string& puzzle);
// Opened by a seed that does not know it and left unsolved. The book's
// replays of a puzzle (its variants, on the replay screen) count as one.
std::string puzzleFumbledStep(const std::string& puzzle, bool replayed);
// Where the book's puzzle replays run.
inline constexpr const char* kPuzzleReplayScreen = "LX_screen";
std::string hiddenObjectStep(const std::string& location, const std::string& level);
std::string dialogueStep(const std::string& dialogue);
std::string filmStep(const std::string& film);
std::string bonusPageStep(const std::string& page);
inline constexpr const char* kStoryEndStep = "the end of the story";
inline constexpr const char* kBonusEndStep = "the bonus chapter's end";

// Every step of the game in `dataFolder` (the folder holding "data/"), in the
// table's order: each location, each puzzle opened, solved and fumbled, each
// hidden-object scene completed, each dialogue, each film, the two ends and
// each page of the bonus book.
std::vector<std::string> sampleSteps(const std::string& dataFolder);

// The steps a seed's output says it reached.
std::set<std::string> stepsReached(const std::string& output);

// How many seeds of a run reached each step.
class CoverageTable {
public:
    explicit CoverageTable(std::vector<std::string> steps);

    // One more seed, which reached these; a step the table does not know
    // joins it at the end.
    void add(const std::set<std::string>& reached);

    // Headed "Random play coverage", one line a step: `STEP: N of M seeds`.
    std::string text() const;
    // The steps no seed reached, in the table's order.
    std::vector<std::string> unreached() const;
    int seeds() const { return seedCount; }

private:
    std::vector<std::string> steps;
    std::vector<int> counts;
    int seedCount = 0;
};

}  // namespace QV::test
