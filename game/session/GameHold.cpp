/*
 * Hands a hold back to its game at most once, identified by kind and serial; a move leaves the
 * source with no game to call.
 */
#include "game/session/GameHold.h"

#include <utility>

#include "game/session/Game.h"

GameHold::GameHold(Game& owner, HoldKind kind, uint32_t serial) : game(&owner), holdKind(kind), serial(serial) {}

GameHold::~GameHold() { release(); }

GameHold::GameHold(GameHold&& other) noexcept : game(other.game), holdKind(other.holdKind), serial(other.serial) {
    other.game.release();
}

GameHold& GameHold::operator=(GameHold&& other) noexcept {
    if (this == &other) return *this;
    release();
    game = other.game;
    holdKind = other.holdKind;
    serial = other.serial;
    other.game.release();
    return *this;
}

void GameHold::release() {
    Game* owner = game.get();
    // Emptied before `giveBack` runs, so a second release, even one made during that call, finds
    // no owner.
    game.release();
    if (owner) owner->giveBack(holdKind, serial);
}

bool GameHold::held() const {
    Game* owner = game.get();
    return owner && owner->isLive(holdKind, serial);
}
