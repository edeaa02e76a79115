/*
 * Ties disabling the current game to a hold, so each disable gets at most one enable.
 */
#include "game/script/GameInputLock.h"

#include "game/session/Game.h"

void GameInputLock::lock() {
    if (held() || !currentGame) return;
    currentGame->setEnabled(false, false);
    hold.take();
}

void GameInputLock::release() {
    // The hold is given up first, so it ends even with no game running.
    if (hold.release() > 0 && currentGame) currentGame->setEnabled(true, false);
}
