#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/FrameWatch.h"
#include "engine/display/Sprite.h"
#include "game/minigames/BombDefuseRules.h"
#include "game/minigames/Minigame.h"

// The bomb: six clamps released in order open the lid, eight buttons line up
// four balls, and five spark plugs slid along their slots light the bulbs.
// The first two stages are kept in game variables; a skip clears one stage.
class BombDefuse : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit BombDefuse(MinigameEntity* host);
    ~BombDefuse() override;

    bool win() override;
    bool isReady() override { return true; }
    void getHintKey(QV::String& key) override;
    void skip() override;

private:
    friend struct QV::test::PuzzleState;

    QV::Sprite* electricAnim = nullptr;
    QV::DisplayObjectContainer* topStage = nullptr;
    QV::Sprite* lid = nullptr;
    QV::String enteredOrder{""};
    bool ballsMoving = false;
    QV::DisplayObjectContainer* middleStage = nullptr;
    QV::DisplayObjectContainer* balls = nullptr;
    QV::DisplayObjectContainer* bottomStage = nullptr;
    QV::DisplayObjectContainer* sparkPlugs = nullptr;
    QV::DisplayObjectContainer* slotMarkers = nullptr;
    BombDefuseRules::SlotRing slots;
    QV::String selectedSpark{""};
    QV::String selectedSlot{""};
    bool sparkSelected = false;
    // The slots the moving plug still has to pass, the last being its goal.
    std::vector<int32_t> route;

    void startTopStage();
    void onClampClick(QV::Event* event);
    void onClampDelay(int32_t);
    void openLid();
    void onLidFrame(QV::Event* event);
    void startMiddleStage();
    void onBallButtonClick(QV::Event* event);
    void onButtonOver(QV::Event* event);
    void onButtonOut(QV::Event* event);
    bool moveBall(const BombDefuseRules::BallMove& move);
    void onBallMoved();
    void checkBalls();
    void onElectricFrame(QV::Event* event);
    void startBottomStage();
    void onPlugClick(QV::Event* event);
    void showReachableSlots();
    void onSlotClick(QV::Event* event);
    void moveAlongRoute();
    void checkPlugs();
    void winLater(int32_t);

    std::vector<QV::DisplayObjectContainer*> clamps() const;
    QV::DisplayObject* ball(int32_t index) const;
    QV::DisplayObject* marker(int32_t slot) const;
    QV::DisplayObject* plug(const std::string& name) const;
    void showClampsOpen();
    void dropButtonListeners();
    void dropMarkerListeners();

    // A clamp's 400 ms pause holds an input level until it ends.
    bool clampPending = false;
    bool lidOpening = false;
    bool middleDone = false;
    bool bottomStarted = false;
    bool plugMoving = false;
    bool winPending = false;
    // The electric animation, followed to its end.
    QV::FrameWatch electricWatch;
};
