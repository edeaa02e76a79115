#pragma once

#include "engine/display/Geometry.h"

// Parts turned by dragging round their pivot follow the pointer's angle about
// it. The angle is counted in units of `unitRadians` (a degree, or the
// slightly smaller unit some parts use so they run a little ahead of the
// pointer).
float pointerAngle(const QV::Point& pivot, const QV::Point& pointer, float unitRadians);
// The turn from one such angle to the next, taken the short way round, so a
// part does not jump when the pointer crosses the direction where the angle
// wraps; `fullTurn` is a whole turn in the same units.
float shortTurn(float fromAngle, float toAngle, float fullTurn);
// Degrees brought into [0, 360).
float wrapDegrees(float degrees);
