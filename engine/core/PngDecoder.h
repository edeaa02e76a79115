#pragma once

#include <cstdint>

namespace QV {

class DisplayObject;

// The PNG loader: a bitmap of the image at (offset, size) of the file, or
// null. Palette images become RGB, a transparency chunk an alpha channel,
// 16-bit samples 8-bit and lower depths a byte a sample; grey stays grey.
DisplayObject* decodePng(const char* path, int32_t offset, int32_t size);

}  // namespace QV
