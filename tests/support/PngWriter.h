#pragma once

#include <cstdint>
#include <string>

namespace QV::host::d3d9 {
class Device;
}

namespace QV::test {

// Writes A8R8G8B8 pixels (rows of width pixels) as an RGBA PNG.
bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

// The device's back buffer as a PNG, to look at a frame.
bool writeBackBufferPng(const std::string& path, const host::d3d9::Device& device);

}  // namespace QV::test
