/*
 * Asks the running game for its HUD on each call, storing nothing, and logs a missing one as the
 * caller chose.
 */
#include "game/session/HudLookup.h"

#include "engine/core/DebugLog.h"
#include "game/session/Game.h"

CustomInventory* gameHud(MissingHud missing) {
    CustomInventory* hud = currentGame() ? currentGame()->getInventory() : nullptr;
    const bool log =
        missing == MissingHud::LogWhenNull ? !hud : missing == MissingHud::LogWithoutGame && !currentGame();
    if (log) debugLog("ERROR: Unable to find inventory.");
    return hud;
}
