#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/Geometry.h"
#include "engine/display/Matrix.h"

namespace QV {

// What the render traversal hands down: every level reads and changes the same record.
struct RenderState {
    static constexpr uint32_t FLAG_DRAWING_MASK = 1;

    Matrix matrix;                      // concatenated transform of the current level
    float color[4] = {1, 1, 1, 1};      // red, green, blue, alpha
    uint32_t flags = 0;
    int32_t maskDepth = 0;              // the stencil value drawing must match
    std::unique_ptr<Rect> clip;         // screen pixels, or none
};

}  // namespace QV
