#pragma once

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "game/windows/Custom_Window.h"

// The auction-room safe: the keypad works once the safe dial from the
// inventory is fitted. Each of the eight number buttons (2 to 9) turns the
// dial towards itself and lights up; four presses make a code, and the right
// one opens the safe.
class AuctionSafe : public Custom_Window {
public:
    explicit AuctionSafe(WindowEntity* window);
    ~AuctionSafe() override;
    static Custom_Window* create(WindowEntity* window);

    // The code that opens the safe: four of the keypad's digits.
    static constexpr const char* kOpeningCode = "2974";

private:
    friend struct QV::test::PuzzleState;

    // The keypad buttons "button2" to "button9", in that order.
    QV::Array<QV::DisplayObjectContainer*> buttons;
    // The digits pressed since the last reset.
    QV::String code{""};

    void onContentClick(QV::Event* event);
    void onButtonClick(QV::Event* event);
    void onWrongCode(int32_t);
    void openSafe(int32_t);
    void onOpenShown();
    void resetKeypad();
    void showOpened();
    void stopWaitingForTheDial();
    void removeButtonListeners(QV::DisplayObjectContainer* button);
};
