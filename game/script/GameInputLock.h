#pragma once

#include "game/script/VisitHold.h"

// One level of the running game's input lock, taken at most once and given
// back once: its holder gives back only what it took, and nothing after a
// change of location has set the game's count back.
class GameInputLock {
public:
    void lock();
    void release();
    bool held() const { return hold.count() > 0; }

private:
    VisitHold hold;
};
