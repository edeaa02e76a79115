#pragma once

#include <cstdint>

namespace QV::host::videoclip {

// One plane of a decoded picture; stride may be negative (rows stored bottom up).
struct PlaneView {
    const uint8_t* data = nullptr;
    int32_t stride = 0;
};

// Converts a width x height picture whose top-left luma sample is at
// (x, y) of the luma plane into packed RGB (3 bytes a pixel, rows without
// padding). Chroma planes are subsampled by 2 horizontally when
// chromaShiftX is 1 and vertically when chromaShiftY is 1. The samples are
// studio-range BT.601, as Theora stores them.
void convertYCbCrToRgb(const PlaneView planes[3], int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t chromaShiftX, int32_t chromaShiftY, uint8_t* rgb);

// The inverse, for writers and tests: one RGB pixel to studio-range Y, Cb, Cr.
void rgbToYCbCr(uint8_t r, uint8_t g, uint8_t b, uint8_t& y, uint8_t& cb, uint8_t& cr);

}  // namespace QV::host::videoclip
