#pragma once

#include <cmath>

namespace QV {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    float distanceTo(float px, float py) const {
        float dx = x - px;
        float dy = y - py;
        return std::sqrt(dx * dx + dy * dy);
    }
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // A point on an edge counts as inside.
    bool contains(float px, float py) const { return x <= px && px <= x + width && y <= py && py <= y + height; }
};

}  // namespace QV
