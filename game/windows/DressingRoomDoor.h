#pragma once

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"
#include "game/windows/Custom_Window.h"

// The order the pins are pressed in to open the dressing room door.
constexpr const char* dressingRoomCombination = "312";

// What the pins pressed so far amount to.
enum class PinOrder { Wrong, Started, Complete };
PinOrder checkPinOrder(const QV::String& code);

// The dressing room door: the all-seeing eye from the inventory goes into the
// lock, then three pins must be pressed in the right order.
class DressingRoomDoor : public Custom_Window {
public:
    explicit DressingRoomDoor(WindowEntity* window);
    ~DressingRoomDoor() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    // The "eye" clip, labels "trigger1" and "end".
    QV::Sprite* eye = nullptr;
    // The digits of the pins pressed since the last reset.
    QV::String code{""};

    void onContentClick(QV::Event* event);
    static void onRollOver(QV::Event* event);
    void onPinClick(QV::Event* event);
    void onAnimationFrame(QV::Event* event);
    void armPins();
    void checkCombination();
    void onSolved();
    QV::Sprite* pin(int32_t n) const;
};
