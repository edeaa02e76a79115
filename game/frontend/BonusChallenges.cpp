#include "game/frontend/BonusChallenges.h"

#include "game/frontend/BonusContent.h"

void BonusChallenges::show() {
    if (clip) QV::DisplayObjectContainer::dumpTree(clip, 0);
    open("bg_challenges", "GUI_LX_CHALLENGES", true);
    menuButton("puzzle", "GUI_PUZZLES", &BonusContent::onPuzzleReplaysButton);
    menuButton("ho", "GUI_HOS", &BonusContent::showHiddenObjectReplays);
}
