#pragma once

#include "engine/display/Event.h"
#include "game/minigames/ACControlsRules.h"
#include "game/minigames/Minigame.h"

// The air-conditioning panel: three machine knobs fitted from the inventory,
// then pairs of pipe tiles swapped until the circuit is whole.
class ACControls : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit ACControls(MinigameEntity* host);
    ~ACControls() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

private:
    void onAreaClick(QV::Event* event);
    void onKnobAnimFrame(QV::Event* event);
    void onTileClick(QV::Event* event);
    void startSwap(int32_t);
    void finishSwap();
    void checkSolution();
    void lockTile(const QV::String& name);
    void onSolvedDelay(int32_t);
    void enableTiles();
    QV::DisplayObject* tileNamed(const QV::String& name) const;

    QV::Sprite* knobAnim = nullptr;
    QV::DisplayObject* area = nullptr;
    QV::DisplayObjectContainer* tiles = nullptr;
    QV::DisplayObject* firstTile = nullptr;
    QV::DisplayObject* secondTile = nullptr;
    ACControlsRules::Boxes boxes;
};
