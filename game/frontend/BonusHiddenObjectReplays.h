#pragma once

#include "game/frontend/BonusPage.h"

// The hidden-object replays page: each scene started as a game at its story
// block and location.
class BonusHiddenObjectReplays : public BonusPage {
public:
    explicit BonusHiddenObjectReplays(BonusContent& hub) : BonusPage("ho"), hub(hub) {}
    void show() override;

private:
    void startReplay(QV::Event* event);

    // Its menu starts the replays.
    BonusContent& hub;
};
