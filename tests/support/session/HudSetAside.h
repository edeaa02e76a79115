#pragma once

#include "game/session/Game.h"

namespace QV::test {

// A running game without its HUD for a scope, as after the HUD went: the game
// answers no HUD while the HUD object stays where it is, and gets it back at
// the end of the scope.
class HudSetAside {
public:
    explicit HudSetAside(Game& game) : game(game), hud(game.hudBar) { game.hudBar = nullptr; }
    ~HudSetAside() { game.hudBar = hud; }
    HudSetAside(const HudSetAside&) = delete;
    HudSetAside& operator=(const HudSetAside&) = delete;

private:
    Game& game;
    CustomInventory* hud;
};

}  // namespace QV::test
