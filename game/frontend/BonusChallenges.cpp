/*
 * Fills the challenges page with two menu buttons, each of which has the book open a page of
 * replays.
 */
#include "game/frontend/BonusChallenges.h"

#include "game/frontend/BonusBook.h"

void BonusChallenges::show() {
    if (clip) QV::DisplayObjectContainer::dumpTree(clip, 0);
    open("bg_challenges", "GUI_LX_CHALLENGES", true);
    menuButton("puzzle", "GUI_PUZZLES", selection, &BonusBook::onPuzzleReplaysButton);
    menuButton("ho", "GUI_HOS", selection, &BonusBook::showHiddenObjectReplays);
}
