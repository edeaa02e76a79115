#pragma once

#include <array>
#include <cstdint>

#include "engine/display/FrameWatch.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/SlotMachineDials.h"

namespace QV {
class Sprite;
}

// The broken slot machine: a token goes in, the handle jams the reels and
// pays a journal page, a screwdriver takes the front panel off, and three
// dials behind it move the reels. All dials upright pays out and wins. The
// dials and reels start again at every opening.
class SlotMachine : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit SlotMachine(MinigameEntity* host);
    ~SlotMachine() override;

    bool win() override;
    bool isReady() override;
    void getHintKey(QV::String& key) override;

private:
    friend struct QV::test::PuzzleState;

    void onAreaClick(QV::Event* event);
    void onHandleClick(QV::Event* event);
    void onFrame(QV::Event* event);
    void onDialClick(QV::Event* event);
    void onDialTurned();
    void onPayoutOver(int32_t);
    void enableDials();
    void spinReels();
    void startJam();
    void takeAwayArea();
    void stopToken(uint32_t frame);
    std::array<float, SlotMachineDials::kDialCount> dialRotations() const;
    // The clips whose frames the machine follows.
    std::array<QV::Sprite*, 5> watchedClips() const;

    QV::DisplayObject* area = nullptr;
    std::array<QV::DisplayObject*, SlotMachineDials::kDialCount> dials{};
    QV::DisplayObject* handle = nullptr;
    QV::Sprite* tokenClip = nullptr;
    QV::Sprite* frontPanel = nullptr;
    QV::Sprite* payout = nullptr;
    std::array<QV::Sprite*, SlotMachineDials::kDialCount> reels{};
    bool dialBusy = false;
    std::array<int32_t, SlotMachineDials::kDialCount> targets{};
    // Each followed from the frame it was last sent to.
    QV::FrameWatch tokenWatch;
    QV::FrameWatch panelWatch;
    std::array<QV::FrameWatch, SlotMachineDials::kDialCount> reelWatches;
};
