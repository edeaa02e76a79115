#pragma once

#include <cstdint>
#include <memory>

namespace QV {

// The largest side an image may have: the device makes no larger texture,
// and a header claiming more is refused before anything is allocated.
constexpr uint32_t MAX_IMAGE_SIDE = 4096;

// n is not 0 and has one bit set.
bool isPowerOfTwo(uint32_t n);
// n when it is a power of two, else the smallest power of two above it;
// 4 for 0, and 0 when no 32-bit power of two is large enough.
uint32_t nextPowerOfTwo(uint32_t n);
// Both sides from 1 to MAX_IMAGE_SIDE.
bool isAcceptableImageSize(uint32_t width, uint32_t height);

// A copy of an image in a buffer of power-of-two sides.
struct PaddedPixels {
    std::unique_ptr<uint8_t[]> pixels;  // null when it could not be allocated
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace QV
