#pragma once

#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "engine/display/ListenerRegistration.h"
#include "game/session/Game.h"

// A part held with the mouse follows the pointer over the whole running
// game: the game's mouse moves and its release go to the puzzle until the
// drag stops. The drag is the puzzle's member: its registration takes the
// listeners off when the puzzle goes.
template <class P>
class GameDrag {
public:
    using Handler = void (P::*)(QV::Event*);

    GameDrag(P* puzzle, Handler onMove, Handler onRelease) : puzzle(puzzle), onMove(onMove), onRelease(onRelease) {}
    GameDrag(const GameDrag&) = delete;
    GameDrag& operator=(const GameDrag&) = delete;

    // False when no game runs.
    bool start() {
        stop();
        Game* game = currentGame();
        if (!game) return false;
        listening.add(game, QV::EVENT_MOUSE_UP, puzzle, onRelease);
        listening.add(game, QV::EVENT_MOUSE_MOVE, puzzle, onMove);
        return true;
    }
    void stop() { listening.removeAll(); }

private:
    P* puzzle;
    Handler onMove;
    Handler onRelease;
    QV::ListenerRegistration listening;
};
