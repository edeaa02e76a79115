#pragma once

// A recording replayed by the real runtime (window, input, frame order) in a
// child process of the test, on the program's sample data, with the texts of
// every frame judged as it is drawn (TextLegibility). The child tells each
// fault on a line starting with `kTextFault`, each text it judged, with
// where its letters lie, on a line starting with `kTextSeen`, and at the end
// how many texts it judged on a line starting with `kTextsJudged`.

#include <string>

#include "tests/support/ChildProcess.h"

namespace QV::test {

inline constexpr const char* kTextFault = "TEXT FAULT: ";
inline constexpr const char* kTextsJudged = "TEXTS JUDGED: ";
inline constexpr const char* kTextSeen = "TEXT SEEN: ";

struct CheckedReplayRun {
    // Holds "data/"; the child works in it and only reads it.
    std::string dataFolder;
    // The user's folders (saves under XDG_DATA_HOME, the home folder): the
    // player's profile is there beforehand.
    std::string savesFolder;
    std::string homeFolder;
    std::string recording;
};

ChildProcess startCheckedReplay(const CheckedReplayRun& run);

}  // namespace QV::test
