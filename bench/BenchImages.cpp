/*
 * Computes pixels from the arguments alone, reading no file, so equal arguments give equal bytes
 * in each run.
 */
#include "bench/BenchImages.h"

#include <algorithm>
#include <cmath>

namespace QV::bench {

std::vector<uint8_t> softDisc(int size, int variant) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const double centre = (size - 1) / 2.0, radius = size / 2.0, edge = size / 8.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            // For size 128 the fade runs from 48 to 64 pixels off the centre: at 56, a is (64 -
            // 56) / 16 = 0.5.
            const double a = std::clamp((radius - d) / edge, 0.0, 1.0);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(40 * variant + x);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = static_cast<uint8_t>(200 - 30 * variant);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return rgba;
}

std::vector<uint8_t> busyPicture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The shifted term steps every 2048 bytes, so the product's 256-byte cycle does not simply
    // repeat.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 7) ^ (i >> 11));
    return rgb;
}

}  // namespace QV::bench
