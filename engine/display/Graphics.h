#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/Geometry.h"

namespace QV {

// One filled shape: its points form a triangle list in the sprite's local
// coordinates, three points a triangle.
struct GraphicsPath {
    int32_t fill = 0;
    float fillColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplied into the fill alpha when drawing.
    float fillFactor = 1.0f;
    int32_t line = 0;
    float lineColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplied into the line alpha; the renderer sets it each frame.
    float lineFactor = 1.0f;
    Array<Point> points;

    GraphicsPath* clone() const { return new GraphicsPath(*this); }
};

// The vector drawing of a sprite. The last path is the current one, to which
// drawing appends.
class Graphics : public HandleSupported {
public:
    // Starts with one empty path.
    Graphics();
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // A deep copy: every path with all its fields and points.
    Graphics* clone() const;

    Array<GraphicsPath*> paths;
};

}  // namespace QV
