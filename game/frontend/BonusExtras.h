#pragma once

#include "game/frontend/BonusPage.h"

class BonusBook;

// The extras page: the wallpapers and the gallery, each unlocked by the
// collectibles found, and the strategy guide.
class BonusExtras : public BonusPage {
public:
    BonusExtras(BonusBook& book, BonusContent& hub) : BonusPage("extras"), selection(book), hub(hub) {}
    void show() override;

private:
    // Opens the wallpapers and the gallery.
    BonusBook& selection;
    // Says why a locked button is locked, and opens the guide.
    BonusContent& hub;
};
