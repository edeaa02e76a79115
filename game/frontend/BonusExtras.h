#pragma once

#include "game/frontend/BonusPage.h"

// The extras page: the wallpapers and the gallery, each unlocked by the
// collectibles found, and the strategy guide.
class BonusExtras : public BonusPage {
public:
    explicit BonusExtras(BonusContent& hub) : BonusPage(hub, "extras") {}
    void show() override;
};
