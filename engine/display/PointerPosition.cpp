#include "engine/display/PointerPosition.h"

namespace QV {

namespace {
Point pointer{-1.0f, -1.0f};
}

Point getPointerPosition() { return pointer; }

void setPointerPosition(float x, float y) { pointer = {x, y}; }

}  // namespace QV
