#pragma once

#include "engine/display/Geometry.h"

namespace QV {

// The pointer in stage pixels of the design area, as the runtime last saw it;
// (-1, -1) until the runtime sets it. The per-pixel hit test reads it.
Point getPointerPosition();
void setPointerPosition(float x, float y);

}  // namespace QV
