#pragma once

#include <cstdint>
#include <string>

namespace QV::host::d3d9 {

class Device;

// Writes A8R8G8B8 pixels (rows of width pixels) as an RGBA PNG; false when
// there is nothing to write or the file cannot be written.
bool writeArgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

// The device's back buffer, which keeps the last presented frame, as a PNG.
bool writeBackBufferPng(const std::string& path, const Device& device);

}  // namespace QV::host::d3d9
