/*
 * Converts between studio-range YCbCr planes and packed RGB in integer arithmetic with 8
 * fractional bits. The plane conversion adds one luma term and the chroma terms from tables built
 * on first use, then shifts and clamps each sum to a byte. The single-pixel inverse computes its
 * weighted sums directly.
 */
#include "host/videoclip/YCbCrToRgb.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace QV::host::videoclip {

namespace {

// Fixed-point factors (8 fractional bits) of the BT.601 studio-range matrix,
// looked up per sample so the inner loop is additions only.
struct Tables {
    std::array<int32_t, 256> luma{};
    std::array<int32_t, 256> redFromCr{};
    std::array<int32_t, 256> greenFromCb{};
    std::array<int32_t, 256> greenFromCr{};
    std::array<int32_t, 256> blueFromCb{};
    Tables() {
        for (int32_t i = 0; i < 256; ++i) {
            // The 128 is half a unit, for rounding. Luma 16 gives 128, which shifts to 0; luma 235
            // gives 65390, which shifts to 255.
            luma[i] = 298 * (i - 16) + 128;
            // Chroma is centred on 128, where all four chroma terms are 0 and the pixel is grey.
            redFromCr[i] = 409 * (i - 128);
            greenFromCb[i] = -100 * (i - 128);
            greenFromCr[i] = -208 * (i - 128);
            blueFromCb[i] = 516 * (i - 128);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

inline uint8_t clampToByte(int32_t v) {
    v >>= 8;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

void convertYCbCrToRgb(const PlaneView planes[3], int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t chromaShiftX, int32_t chromaShiftY, uint8_t* rgb) {
    const Tables& t = tables();
    for (int32_t row = 0; row < height; ++row) {
        const int32_t py = y + row;
        // Chroma is found from the absolute luma position, not the row within the picture. With y
        // = 3 and a shift of 1, the first three rows use chroma rows 1, 2 and 2.
        const int32_t cy = py >> chromaShiftY;
        const uint8_t* lumaRow = planes[0].data + static_cast<ptrdiff_t>(py) * planes[0].stride;
        const uint8_t* cbRow = planes[1].data + static_cast<ptrdiff_t>(cy) * planes[1].stride;
        const uint8_t* crRow = planes[2].data + static_cast<ptrdiff_t>(cy) * planes[2].stride;
        uint8_t* out = rgb + static_cast<size_t>(row) * static_cast<size_t>(width) * 3;
        for (int32_t col = 0; col < width; ++col) {
            const int32_t px = x + col;
            const int32_t cx = px >> chromaShiftX;
            const int32_t l = t.luma[lumaRow[px]];
            const uint8_t cb = cbRow[cx], cr = crRow[cx];
            out[0] = clampToByte(l + t.redFromCr[cr]);
            out[1] = clampToByte(l + t.greenFromCb[cb] + t.greenFromCr[cr]);
            out[2] = clampToByte(l + t.blueFromCb[cb]);
            out += 3;
        }
    }
}

void rgbToYCbCr(uint8_t r, uint8_t g, uint8_t b, uint8_t& y, uint8_t& cb, uint8_t& cr) {
    auto clamp = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    // White sums to 56228, which shifts to 219 and becomes 235 with the offset. The chroma weights
    // add up to 0, so greys give 128 for both.
    y = clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    cb = clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    cr = clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

}  // namespace QV::host::videoclip
