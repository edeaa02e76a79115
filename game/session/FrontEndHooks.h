#pragma once

class NewInventory;

namespace QV {
class DisplayObject;
}

// The bonus content's replay pages a finished replay goes back to.
enum class ReplayPage { HiddenObjectScenes, Puzzles };

// What the game session asks of the front end, which sits above it: the
// pause menu over the HUD and the way back from a bonus replay. The front end
// installs them when the application object is made; a hook left out does
// nothing.
struct FrontEndHooks {
    // Opens the pause menu over the HUD; answers it, or null without a running game.
    QV::DisplayObject* (*openPauseMenu)(NewInventory* hud) = nullptr;
    // The pause menu shows its panel again once the help it opened has gone.
    void (*showPausePanel)(QV::DisplayObject* pauseMenu) = nullptr;
    // The game goes and the menu opens on the bonus content's replay page.
    void (*returnToReplays)(ReplayPage page) = nullptr;
};

void installFrontEndHooks(const FrontEndHooks& hooks);
const FrontEndHooks& frontEndHooks();
