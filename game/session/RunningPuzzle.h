#pragma once

// What the HUD asks of the puzzle minigame that runs. The minigame host
// puts its puzzle here while it hosts one and clears it at teardown; null
// while no puzzle runs.
class RunningPuzzle {
public:
    virtual ~RunningPuzzle() = default;
    // Reports the puzzle solved.
    virtual void win() = 0;
    // The player gave up on it.
    virtual void skip() = 0;
};

extern RunningPuzzle* runningPuzzle;
