#include "engine/display/Geometry.h"

namespace QV {

namespace {

// Truncated toward zero; values beyond the int32 range stop at its ends and
// NaN reads as 0, where a plain conversion would be undefined.
int32_t wholePart(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t Point::packedKey() const {
    const uint32_t high = static_cast<uint32_t>(wholePart(y)) << 16;
    const uint32_t low = static_cast<uint32_t>(wholePart(x)) & 0xFFFFu;
    return static_cast<int32_t>(high | low);
}

}  // namespace QV
