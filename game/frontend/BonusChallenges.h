#pragma once

#include "game/frontend/BonusPage.h"

class BonusBook;

// The challenges page: the way to the puzzle replays and to the hidden-object replays.
class BonusChallenges : public BonusPage {
public:
    explicit BonusChallenges(BonusBook& book) : BonusPage("challenges"), selection(book) {}
    void show() override;

private:
    // Opens the replay pages.
    BonusBook& selection;
};
