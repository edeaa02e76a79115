#pragma once

#include <cstdint>

namespace QV {

struct TextureRecord;

// The PNG loader: the texture of the image at (offset, size) of the file (the
// one already decoded from there, if any), or null. Palette images become RGB, a transparency chunk an alpha channel,
// 16-bit samples 8-bit and lower depths a byte a sample; grey stays grey.
TextureRecord* decodePng(const char* path, int32_t offset, int32_t size);

}  // namespace QV
