#pragma once

#include <cstdint>

namespace QV {

struct TextureRecord;

// A ".qvp" image: int32 compressed alpha size, int32 raw alpha size (width x
// height), that many bytes of raw deflate data (one alpha byte a pixel), then
// a grey or colour JPEG to the end of the image; little-endian.

// The eager part: reads the two sizes and the JPEG header only, and answers a
// record that decodes its pixels on first use (the one already made from
// there, if any); null for an image whose sizes disagree with its file or its
// JPEG.
TextureRecord* decodeQvp(const char* path, int32_t offset, int32_t size);

// The lazy part, run at most once per record on whichever thread needs the
// pixels first: decodes the alpha plane and the JPEG and makes the device
// texture. False, logged, with the record left without pixels, for a damaged
// image.
bool decodeQvpPixels(TextureRecord* record);

}  // namespace QV
