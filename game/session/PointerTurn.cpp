/*
 * Turns pointer positions into angles, and pairs of angles into signed turns.
 */
#include "game/session/PointerTurn.h"

#include <cmath>

float pointerAngle(const QV::Point& pivot, const QV::Point& pointer, float unitRadians) {
    return std::atan2(pointer.y - pivot.y, pointer.x - pivot.x) / unitRadians;
}

float shortTurn(float fromAngle, float toAngle, float fullTurn) {
    float turn = std::fmod(toAngle - fromAngle, fullTurn);
    if (turn > fullTurn / 2.0f) turn -= fullTurn;
    // From 170 to -170 degrees fmod leaves -340, and adding 360 gives the short turn of 20.
    if (turn < -fullTurn / 2.0f) turn += fullTurn;
    return turn;
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle rounds up to 360 itself.
    return d >= 360.0f ? 0.0f : d;
}
