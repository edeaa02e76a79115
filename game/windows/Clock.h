#pragma once

#include "engine/display/Event.h"
#include "engine/display/Geometry.h"
#include "engine/display/Sprite.h"
#include "game/session/GameDrag.h"
#include "game/windows/Custom_Window.h"

// Hand drags count the pointer's angle about the hand's centre in units of
// this many radians, and turn the hand by as many degrees: the hand runs a
// little ahead of the pointer.
constexpr float kClockAngleUnit = 0.017f;
// The pointer's angle about the pivot, in those units.
float clockPointerAngle(const QV::Point& pivot, const QV::Point& pointer);
// The turn between two such angles, taken the short way round, so the hand
// does not jump when the pointer crosses the pivot's left-hand side.
float clockDragDelta(float fromAngle, float toAngle);
// Whether the hands (rotations in [0, 360)) show the time that opens the lock.
bool clockTimeIsRight(float hourDegrees, float minuteDegrees);

// The clock without hands: fitted from the inventory, the hands are dragged
// to the right time; the lock jams until an ice pick frees the clockwork,
// which shows a key behind a cobweb.
class Clock : public Custom_Window {
public:
    explicit Clock(WindowEntity* window);
    ~Clock() override;
    static Custom_Window* create(WindowEntity* window);

    // Where the hands rest once the time was set.
    static constexpr float kSetHour = 115.0f;
    static constexpr float kSetMinute = 222.0f;

private:
    friend struct QV::test::PuzzleState;

    QV::DisplayObject* hourHand = nullptr;
    QV::DisplayObject* minuteHand = nullptr;
    // Stage position of the dragged hand's centre.
    QV::Point pivot;
    float lastAngle = 0.0f;
    QV::DisplayObject* draggedHand = nullptr;
    QV::Sprite* lockAnim = nullptr;
    QV::Sprite* inside = nullptr;
    // Catches clicks while the hands are missing.
    QV::Sprite* handsBlocker = nullptr;

    void onHandMouseDown(QV::Event* event);
    void onHandMouseMove(QV::Event* event);
    void onHandMouseUp(QV::Event* event);
    void onRollOver(QV::Event* event);
    void onHandsClick(QV::Event* event);
    void onPickClick(QV::Event* event);
    void onAnimationFrame(QV::Event* event);
    void onKeyClick(QV::Event* event);
    void onTurnedMeanwhile(int32_t);
    // The clockwork has turned: section 202.
    void reportOpenClockwork();
    void waitForThePick();
    void stopWaitingForThePick();
    void offerKey();
    void stopDragging();

    GameDrag<Clock> drag{this, &Clock::onHandMouseMove, &Clock::onHandMouseUp};
};
