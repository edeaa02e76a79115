#pragma once

#include <cstdint>
#include <map>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/windows/Custom_Window.h"

// The one step of a dial: 1 to 9, and 9 turns on to 1.
int32_t nextDialValue(int32_t value);

// The four-dial safe: each press turns a dial one step; with the right
// combination the handle opens the safe. Nothing is kept between openings:
// the dials start where the art shows them.
class Safe : public Custom_Window {
public:
    explicit Safe(WindowEntity* window);
    ~Safe() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    // Whether the four dials show the combination.
    bool isCombinationRight() const;
    // The dial turned last.
    QV::String lastDial{""};
    // "Dial1" to "Dial4", each 1 to 9.
    std::map<QV::String, int32_t> dialValues;
    // A dial is turning; presses are ignored until it stops.
    bool busy = false;

    void onDialMouseDown(QV::Event* event);
    void onHandleClick(QV::Event* event);
    void onSafeClick(QV::Event* event);
    void onDialTurned();
    void onHandleTurned();
    void onInsideShown();
    void showHint();
};
