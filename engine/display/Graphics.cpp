/*
 * Builds a sprite's vector drawing as a list of coloured paths, each a flat run of points that is
 * read three at a time as triangles. The drawing methods work out the points of a rectangle, thick
 * line or circle and append them to the last path, so shapes of different colours need a newPath
 * between them. The paths are held by raw pointers, freed in clear and copied in clone.
 */
#include "engine/display/Graphics.h"

#include <cmath>

namespace QV {

namespace {
// A little above two pi, so the last rim point passes the first.
constexpr float FULL_TURN = 6.283194f;
}  // namespace

Graphics::Graphics() { paths.push(new GraphicsPath()); }

Graphics::~Graphics() { clear(); }

GraphicsPath& Graphics::currentPath() {
    if (paths.empty()) paths.push(new GraphicsPath());
    return *paths[paths.count() - 1];
}

// Recolours the whole current path, points already in it included, since the colour is kept per
// path.
void Graphics::beginFill(float r, float g, float b, float a, float factor) {
    GraphicsPath& path = currentPath();
    path.line = 0;
    path.fill = 1;
    path.fillColor[0] = r;
    path.fillColor[1] = g;
    path.fillColor[2] = b;
    path.fillColor[3] = a;
    path.fillFactor = factor;
}

void Graphics::newPath() { paths.push(new GraphicsPath()); }

void Graphics::drawRect(float x, float y, float width, float height) {
    Array<Point>& points = currentPath().points;
    points.push({x, y});
    points.push({x + width, y});
    points.push({x + width, y + height});
    points.push({x, y});
    points.push({x + width, y + height});
    points.push({x, y + height});
}

void Graphics::drawLine(float x0, float y0, float x1, float y1, float thickness) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float h = thickness / 2.0f;
    // A zero-length line has no direction: it is drawn like a horizontal one
    // (no area) rather than from a 0 / 0 slope.
    if ((dx == 0.0f && dy == 0.0f) || (dx != 0.0f && std::fabs(dy / dx) < 0.01f)) {
        drawRect(x0, y0 - h, dx, thickness);
        return;
    }
    // The unit perpendicular; a vertical line's is (1, 0).
    float ux = 1.0f;
    float uy = 0.0f;
    if (dx != 0.0f) {
        // Negative reciprocal of the slope: dx 3, dy 4 gives m = -0.75, n = 1.25 and the unit
        // vector (0.8, -0.6).
        const float m = -1.0f / (dy / dx);
        const float n = std::sqrt(m * m + 1.0f);
        ux = 1.0f / n;
        uy = m / n;
    }
    const Point a{x0 + ux * h, y0 + uy * h};
    const Point b{x1 + ux * h, y1 + uy * h};
    const Point c{x1 - ux * h, y1 - uy * h};
    const Point d{x0 - ux * h, y0 - uy * h};
    Array<Point>& points = currentPath().points;
    points.push(a);
    points.push(b);
    points.push(c);
    points.push(a);
    points.push(c);
    points.push(d);
}

void Graphics::drawCircle(float cx, float cy, float radius, int32_t segments) {
    Array<Point>& points = currentPath().points;
    const float step = segments > 0 ? FULL_TURN / static_cast<float>(segments) : 0.0f;
    const Point centre{cx, cy};
    points.push(centre);
    float angle = 0.0f;
    for (int64_t i = 0; i <= segments; ++i) {
        const Point rim{cx + std::cos(angle) * radius, cy + std::sin(angle) * radius};
        points.push(rim);
        // Each later rim point closes one triangle and opens the next: 4 segments push 2 + 4 * 3 =
        // 14 points.
        if (i > 0) {
            points.push(centre);
            points.push(rim);
        }
        angle += step;
    }
}

void Graphics::lineTo(float x, float y) { currentPath().points.push({x, y}); }

void Graphics::clear() {
    for (GraphicsPath* path : paths) delete path;
    paths.clear();
}

Graphics* Graphics::clone() const {
    Graphics* copy = new Graphics();
    // Drops the empty path the constructor made, which would otherwise precede the copies.
    copy->clear();
    for (const GraphicsPath* path : paths) copy->paths.push(path->clone());
    return copy;
}

}  // namespace QV
