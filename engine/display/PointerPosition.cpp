/*
 * Holds one pointer position among the engine services; getter and setter reach it through the
 * same reference.
 */
#include "engine/display/PointerPosition.h"

#include "engine/core/EngineServices.h"

namespace QV {

namespace {

struct Pointer {
    Point at{-1.0f, -1.0f};
};

Point& pointer() { return services().part<Pointer>().at; }

}  // namespace

Point getPointerPosition() { return pointer(); }

void setPointerPosition(float x, float y) { pointer() = {x, y}; }

}  // namespace QV
