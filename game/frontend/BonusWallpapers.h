#pragma once

#include "game/frontend/BonusPage.h"

// The wallpapers page: each wallpaper in four sizes, any of them saved into
// the user's documents.
class BonusWallpapers : public BonusPage {
public:
    explicit BonusWallpapers(BonusContent& hub) : BonusPage("wallpaper"), hub(hub) {}
    void show() override;

private:
    void saveWallpaper(QV::Event* event);

    // Says how a saved copy went.
    BonusContent& hub;
};
