#pragma once

#include <vector>

#include "engine/display/Event.h"
#include "game/minigames/AuctionRoomDoorRules.h"
#include "game/minigames/BoardPieces.h"
#include "game/minigames/CellBoard.h"
#include "game/minigames/Minigame.h"

// The auction-room door: four gems inserted from the inventory, then
// triangle buttons turned, each moving the three gems around it, until the
// gems show the door's pattern.
class AuctionRoomDoor : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit AuctionRoomDoor(MinigameEntity* host);
    ~AuctionRoomDoor() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

private:
    void onBoardClick(QV::Event* event);
    void listenToBoard(bool on);
    void startPlay();
    void onButtonClick(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    void onTurnDone(int32_t);
    void checkSolution();
    void onSolved(int32_t);
    void onDoorShown();
    void onWinDelay(int32_t);

    QV::DisplayObjectContainer* gems = nullptr;
    QV::DisplayObjectContainer* buttons = nullptr;
    CellBoard board;
    BoardPieces pieces;
    bool busy = false;
};
