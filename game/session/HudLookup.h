#pragma once

class CustomInventory;

// What a lookup of the running game's HUD logs when it finds none. The game
// logs on its own when it has lost its HUD.
enum class MissingHud {
    Quiet,
    LogWithoutGame,  // only when no game runs
    LogWhenNull,     // whenever the answer is null
};

// The running game's HUD; null without a game or a HUD.
CustomInventory* gameHud(MissingHud missing = MissingHud::Quiet);
