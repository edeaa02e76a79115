#pragma once

#include <cstdint>

#include "engine/core/Handle.h"

class Game;

// What a holder takes from the running game. A pending operation keeps the
// autosave back; a running script (a scheduled script delay) is a pending
// operation that keeps the save at exit back too, since the rest of its
// actions cannot be saved.
enum class HoldKind : uint8_t { inputLock, pendingOperation, runningScript, cinematicEntry };
inline constexpr int32_t kHoldKinds = 4;

// One input-lock level, pending operation or cinematic entry, taken with
// `Game::takeHold` in the location visit it belongs to. It is given back once,
// by `release` or when the hold goes; given back after it ended (with its
// visit, or ended by the game), or a second time, it does nothing. Moving
// hands it over.
class GameHold {
public:
    GameHold() = default;
    ~GameHold();
    GameHold(GameHold&& other) noexcept;
    GameHold& operator=(GameHold&& other) noexcept;
    GameHold(const GameHold&) = delete;
    GameHold& operator=(const GameHold&) = delete;

    void release();
    // Taken, not given back yet, and not ended by the game.
    bool held() const;
    HoldKind kind() const { return holdKind; }

private:
    friend class Game;
    GameHold(Game& owner, HoldKind kind, uint32_t serial);

    QV::Handle<Game> game;
    HoldKind holdKind = HoldKind::inputLock;
    // Which hold of the game's this is; no two holds share one.
    uint32_t serial = 0;
};
