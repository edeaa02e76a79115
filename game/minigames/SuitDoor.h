#pragma once

#include <vector>

#include "engine/display/Event.h"
#include "game/minigames/BoardPieces.h"
#include "game/minigames/CellBoard.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/SuitDoorRules.h"

// The suit door: four pins put into the closed door, whose halves then
// slide apart over a board of card-suit tiles; buttons turn 2 x 2 blocks
// until the tiles show the pattern of the board's variant (the story's, or
// one of the four bonus replays).
class SuitDoor : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit SuitDoor(MinigameEntity* host);
    ~SuitDoor() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;
    // Shows the end picture and wins, without testing the board.
    void skip() override { finish(); }

private:
    void onDoorClick(QV::Event* event);
    void listenToDoor(bool on);
    void enableButtons();
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onButtonDown(QV::Event* event);
    void rotate(QV::Event* event);
    void onRotated(int32_t);
    void onSolvedDelay(int32_t);
    void finish();
    void onEndShown();
    void onEndDelay(int32_t);
    static bool pinsIn();

    bool replayMode = false;
    int32_t variant = -1;
    QV::DisplayObjectContainer* squares = nullptr;
    CellBoard board;
    BoardPieces pieces;
    bool busy = false;
};
