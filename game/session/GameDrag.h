#pragma once

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "game/session/Game.h"

// A part held with the mouse follows the pointer over the whole running
// game: the game's mouse moves and its release go to the puzzle until the
// drag stops, which the puzzle's destructor does too.
template <class P>
class GameDrag {
public:
    using Handler = void (P::*)(QV::Event*);

    GameDrag(P* puzzle, Handler onMove, Handler onRelease) : puzzle(puzzle), onMove(onMove), onRelease(onRelease) {}
    ~GameDrag() { stop(); }
    GameDrag(const GameDrag&) = delete;
    GameDrag& operator=(const GameDrag&) = delete;

    // False when no game runs.
    bool start() {
        stop();
        if (!currentGame) return false;
        game = currentGame;
        currentGame->addEventListener(QV::EVENT_MOUSE_UP, puzzle, onRelease);
        currentGame->addEventListener(QV::EVENT_MOUSE_MOVE, puzzle, onMove);
        return true;
    }
    void stop() {
        if (QV::DisplayObjectContainer* g = game.get()) {
            g->removeEventListener(QV::EVENT_MOUSE_UP, puzzle, onRelease);
            g->removeEventListener(QV::EVENT_MOUSE_MOVE, puzzle, onMove);
        }
        game.release();
    }

private:
    P* puzzle;
    Handler onMove;
    Handler onRelease;
    QV::Handle<QV::DisplayObjectContainer> game;
};
