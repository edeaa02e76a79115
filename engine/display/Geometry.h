#pragma once

#include <cmath>
#include <cstdint>

namespace QV {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    float distanceTo(float px, float py) const {
        float dx = x - px;
        float dy = y - py;
        return std::sqrt(dx * dx + dy * dy);
    }

    // The point's whole coordinates in one key: y in the high half, the low
    // 16 bits of x in the low half. Built unsigned, so a negative y or one of
    // 32768 and more packs without overflow.
    int32_t packedKey() const;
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
