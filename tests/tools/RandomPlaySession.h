#pragma once

// One seed of random play: the real runtime (window, input, exit save) in a
// child process on the sample data, with the random player giving it input
// through the program's own replay of a ".rec" file, which it writes as it
// goes. Whatever was played can be replayed by the program itself:
//
//   QV_RANDOM_SEED=<seed> QV_QUIT_AT_REPLAY_END=1 hollow-lanterns <seed>.rec
//
// The child says what it found on lines starting with `kRandomPlayFault`.

#include <cstdint>
#include <string>

#include "tests/support/ChildProcess.h"

namespace QV::test {

inline constexpr const char* kRandomPlayFault = "RANDOM PLAY FAULT: ";

struct RandomPlayRun {
    uint32_t seed = 0;
    // Game time played, in frames of the frame clock's length.
    double gameMinutes = 1.0;
    // Holds "data/"; the child works in it.
    std::string dataFolder;
    // The user folder for saves (XDG_DATA_HOME), holding the player's profile
    // as the start point left it.
    std::string savesFolder;
    std::string startPoint;
    // The player's home folder ($HOME), holding the XDG configuration that
    // names its documents and music folders inside it: whatever the child
    // writes for the player stays in the seed's own folders.
    std::string homeFolder;
    // The recording the player writes, and the last frame as a PNG.
    std::string recording;
    std::string lastFrame;
    // When not empty, a whole recording the program plays in place of the
    // player's input, until its end or the game time's.
    std::string input;
};

ChildProcess startRandomPlay(const RandomPlayRun& run);

}  // namespace QV::test
