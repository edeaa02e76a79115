#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "game/minigames/DigitWheels.h"
#include "game/minigames/Minigame.h"

namespace QV {
class DisplayObject;
class Sprite;
}  // namespace QV

// The bonus chapter's rusted phone box: acid on the rust, the door, the
// number "9462" on the pad behind it, which opens a cover over a skeleton key
// and a map piece, then the wires and the field phone. The story makes the
// call; the call ends the puzzle once both pieces are taken.
class PhoneBox : public Minigame {
public:
    static constexpr const char* kNumber = "9462";
    static constexpr int32_t kWheelCount = 4;

    static Minigame* create(MinigameEntity* host);
    explicit PhoneBox(MinigameEntity* host);
    ~PhoneBox() override;

    // Reports the win only once both pieces are taken; answers false.
    bool win() override;
    bool isReady() override { return started; }
    void getHintKey(QV::String& key) override;
    // The wheels jump to the number and the cover opens.
    void skip() override;

private:
    friend struct QV::test::PuzzleState;

    int32_t frameCounter = 0;
    bool started = false;
    bool rustRemoved = false;
    bool doorOpened = false;
    bool coverOpened = false;
    bool keyTaken = false;
    bool mapTaken = false;
    std::vector<QV::DisplayObject*> numberWheels;
    std::vector<QV::DisplayObject*> padButtons;
    QV::Sprite* cover = nullptr;
    QV::Sprite* rust = nullptr;
    QV::Sprite* door = nullptr;
    QV::Sprite* fieldPhone = nullptr;
    QV::Sprite* keyPiece = nullptr;
    QV::Sprite* mapPiece = nullptr;

    void onBoxClick(QV::Event* event);
    void onBoxOver(QV::Event* event);
    void onRustFrame(QV::Event* event);
    void onDoorFrame(QV::Event* event);
    void onCoverFrame(QV::Event* event);
    void onStartFrame(QV::Event* event);
    void onPadButton(QV::Event* event);
    void takeKey(QV::Event* event);
    void takeMap(QV::Event* event);
    void onUseItem(QV::Event* event);
    void handOverToInventory(int32_t);

    void buildWheels();
    void burnRust();
    void openDoor();
    void solvePad();
    void stepWheel(size_t wheel, bool up);
    void checkNumber();
    void showSolvedWheels();
    void setPadEnabled(bool enabled);
    void takePiece(QV::Sprite* piece, bool& taken, const char* variable, int32_t section);
    void listenForItems();
    void listenToBox(bool on);
    void showMessage(const char* key, const char* type);
    // The whole program ignores the mouse while the rust, the door or the
    // cover moves; the puzzle gives it back when it goes mid-animation.
    void blockStage(bool blocked);

    // The rust's burn, followed to the frame where the rust is gone.
    QV::FrameWatch rustWatch;

    DigitWheels wheels{0, 0};
    bool stageBlocked = false;
};
