#pragma once

#include "engine/display/DisplayObjectContainer.h"

// The base of the puzzle minigames: what the rest of the program asks of
// the puzzle that is running.
class Minigame : public QV::DisplayObjectContainer {
public:
    ~Minigame() override;
    // The puzzle is solved: it reports the win to its host.
    virtual void win() = 0;
    // The player gave up on it; unless the puzzle says otherwise, that counts as solved.
    virtual void skip();
};

// The running puzzle, null when none runs.
extern Minigame* currentMinigame;
