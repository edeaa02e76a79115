#pragma once

#include <cstdint>
#include <vector>

namespace QV::host::win {

// One picture of a cursor: rows top-down of A8R8G8B8 pixels, and the hot spot.
struct CursorFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

// One step of an animated cursor: which frame, for how long.
struct CursorStep {
    uint32_t frame = 0;
    uint64_t durationMs = 0;
};

}  // namespace QV::host::win
