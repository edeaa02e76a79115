#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/display/Geometry.h"

namespace QV {

// One filled shape: its points form a triangle list in the sprite's local
// coordinates, three points a triangle. A count that is not a multiple of
// three leaves the last one or two points without a triangle.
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

    // Fills the current path (a new one when there is none) with the colour;
    // the factor is multiplied into its alpha when drawing.
    void beginFill(float r, float g, float b, float a, float factor);
    // A new empty, unfilled path becomes the current one.
    void newPath();
    // Two triangles: (x, y), (x + w, y), (x + w, y + h) and (x, y), (x + w, y + h), (x, y + h).
    void drawRect(float x, float y, float width, float height);
    // A segment of the given thickness as a quad; nearly horizontal ones
    // (and zero-length ones) as an axis-aligned rectangle.
    void drawLine(float x0, float y0, float x1, float y1, float thickness);
    // A fan of `segments` triangles around the centre, as a triangle list,
    // followed by two points (centre, last rim point) that close no triangle.
    void drawCircle(float cx, float cy, float radius, int32_t segments);
    // One point; callers build their triangles point by point.
    void lineTo(float x, float y);
    // Frees every path. Drawing afterwards without beginFill or newPath
    // starts a new unfilled path.
    void clear();

    // A deep copy: every path with all its fields and points.
    Graphics* clone() const;

    Array<GraphicsPath*> paths;

private:
    // The path drawing appends to.
    GraphicsPath& currentPath();
};

}  // namespace QV
