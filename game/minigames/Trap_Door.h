#pragma once

#include <cstdint>
#include <vector>

#include "engine/display/FrameWatch.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/TrapDoorRings.h"

namespace QV {
class Sprite;
}

// The cellar trap door: three skulls go in first, then each skull button
// turns its gem ring an eighth in its own direction. When the four glows
// light the door opens and the puzzle is won. The rings start afresh at
// every opening.
class Trap_Door : public Minigame {
public:
    static Minigame* create(MinigameEntity* host);
    explicit Trap_Door(MinigameEntity* host);
    ~Trap_Door() override;

    bool win() override;
    bool isReady() override { return started; }
    void getHintKey(QV::String& key) override { key = "TRAP_DOOR_HINT"; }

    struct RingRecord {
        QV::DisplayObject* disc = nullptr;
        int32_t number = 0;
        TrapDoorRings::Ring ring;
    };

private:
    friend struct QV::test::PuzzleState;

    struct ButtonRecord {
        QV::DisplayObject* button = nullptr;
        QV::DisplayObject* pressedPicture = nullptr;
        QV::DisplayObject* disc = nullptr;
    };

    void setupRings();
    void removeBlocker();
    void onDoorClick(QV::Event* event);
    void onSkullDown(QV::Event* event);
    void onSkullUp(QV::Event* event);
    void onSkullOut(QV::Event* event);
    void advanceRing();
    void onSpinEnd(QV::Event* event);
    void checkGlows();
    void onWinFrame(QV::Event* event);
    ButtonRecord* buttonOf(const QV::DisplayObject* object);
    RingRecord* ringOfDisc(const QV::DisplayObject* disc);
    RingRecord* ringNumbered(int32_t number);

    bool started = false;
    bool busy = false;
    bool pressed = false;
    bool greenPlaced = false;
    bool orangePlaced = false;
    bool purplePlaced = false;
    QV::Sprite* blocker = nullptr;
    QV::Sprite* winAnimation = nullptr;
    QV::DisplayObject* pressedButton = nullptr;
    std::vector<RingRecord> ringRecords;
    std::vector<ButtonRecord> buttons;
    // The win animation, followed to its last frame.
    QV::FrameWatch winWatch;
};
