#pragma once

#include "game/frontend/BonusPage.h"

// The puzzle replays page: four puzzles in four variants each, a variant
// started as a game at its story block.
class BonusPuzzleReplays : public BonusPage {
public:
    explicit BonusPuzzleReplays(BonusContent& hub) : BonusPage("puzzle"), hub(hub) {}
    void show() override;

private:
    void startReplay(QV::Event* event);

    // Its menu starts the replays.
    BonusContent& hub;
};
