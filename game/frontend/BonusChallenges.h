#pragma once

#include "game/frontend/BonusPage.h"

// The challenges page: the way to the puzzle replays and to the hidden-object replays.
class BonusChallenges : public BonusPage {
public:
    explicit BonusChallenges(BonusContent& hub) : BonusPage(hub, "challenges") {}
    void show() override;
};
