#pragma once

// Where each game was left, so that Continue can be checked: the story and
// the bonus chapter each go on where the player left them, and a replay from
// the bonus book is a game of its own that leaves both as they were.

#include <map>
#include <string>

namespace QV::test {

enum class Played { Story, BonusChapter, Replay };

class ContinueCheck {
public:
    // A game of this kind ended (a quit to the menu, a replay's return to the
    // book): with the location it was left on when the end saved it, or ""
    // when it saved no location. A replay's end leaves the others alone.
    void left(Played played, const std::string& location);
    // A game of this kind opened the location: what went wrong, "" when nothing.
    std::string continued(Played played, const std::string& location);

    // A replay plays on the story's state but never stores a location in it:
    // the story's last location as the replay starts, and as it ends; what
    // went wrong, "" when nothing.
    void replayStarts(const std::string& storyLast) { storyLastAtReplay = storyLast; }
    std::string replayEnds(const std::string& storyLast) const;

private:
    std::map<Played, std::string> locationLeft;
    std::string storyLastAtReplay;
};

}  // namespace QV::test
