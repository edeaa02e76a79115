#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QV::test {

// A baseline JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components, samples
// interleaved row after row. Every component is sampled at full resolution,
// so flat areas decode back within a step or two.
std::string encodeJpeg(int32_t width, int32_t height, int32_t components, const std::vector<uint8_t>& samples,
                       int32_t quality = 100);

}  // namespace QV::test
