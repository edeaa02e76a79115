/*
 * Remembers where each kind of play was left, so that the next Continue can be compared with that
 * place.
 */
#include "tests/tools/RandomPlayContinue.h"

namespace QV::test {

void ContinueCheck::left(Played played, const std::string& location) {
    // A replay starts where the book says, not where the player left.
    if (played != Played::Replay) locationLeft[played] = location;
}

std::string ContinueCheck::continued(Played played, const std::string& location) {
    std::string& left = locationLeft[played];
    std::string what;
    if (!left.empty() && location != left) what = "Continue opened " + location + ", the player left " + left;
    // Clearing the record lets one departure be checked against one Continue; an empty record
    // raises no complaint.
    left.clear();
    return what;
}

std::string ContinueCheck::replayEnds(const std::string& storyLast) const {
    if (storyLast == storyLastAtReplay) return "";
    return "a bonus replay changed the story's last location from \"" + storyLastAtReplay + "\" to \"" + storyLast +
           "\"";
}

}  // namespace QV::test
