#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QV::host::d3d9 {
class Device;
}

namespace QV::test {

// Writes A8R8G8B8 pixels (rows of width pixels) as an RGBA PNG.
bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

// The device's back buffer as a PNG, to look at a frame.
bool writeBackBufferPng(const std::string& path, const host::d3d9::Device& device);

// A PNG of any colour type and bit depth the format allows.
struct PngImage {
    enum Colour { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

    int32_t width = 0;
    int32_t height = 0;
    Colour colour = Rgba;
    int32_t bitDepth = 8;
    // One value a sample (a palette index for palette images), rows top to
    // bottom; packed to the bit depth by the writer.
    std::vector<uint16_t> samples;
    // Palette entries: red, green, blue.
    std::vector<uint8_t> palette;
    // A tRNS chunk: alpha a palette entry, or the transparent grey value or
    // red, green, blue of images without alpha channel. Empty: no chunk.
    std::vector<uint16_t> transparency;
    bool interlaced = false;
};

// The file's bytes.
std::string encodePng(const PngImage& image);

// A 0xAARRGGBB colour.
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// An RGBA PNG from 0xAARRGGBB pixels, rows of width.
PngImage rgbaPng(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);

}  // namespace QV::test
