#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/String.h"

namespace QV {

struct TextureRecord;

// Decodes a record's pixels on first use; answers false when the image could
// not be decoded (the record then stays without pixels).
using TextureLazyLoader = bool (*)(TextureRecord* record);

// One decoded image: its pixels, kept for hit tests, and its device texture.
// Owned by the texture registry.
struct TextureRecord {
    TextureRecord() = default;
    TextureRecord(const TextureRecord&) = delete;
    TextureRecord& operator=(const TextureRecord&) = delete;

    // Bitmaps showing the record.
    int32_t useCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t id = 0;
    // Back-end texture id; 0 = none (not uploaded yet, or creation failed).
    int32_t deviceTexture = 0;
    // Size of the pixel buffer: the padded size, else the image's.
    uint32_t rowWidth = 0;
    uint32_t bufferHeight = 0;
    // The file the image was read from.
    String name;
    // Image size over buffer size; texture coordinates are multiplied by them.
    float uScale = 1.0f;
    float vScale = 1.0f;
    // rowWidth x bufferHeight pixels of `channels` bytes, rows top to bottom;
    // null until decoded.
    std::unique_ptr<uint8_t[]> pixels;
    // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
    int32_t channels = 0;
    // Where the image lies inside its file (0, 0: the whole file).
    int32_t sourceOffset = 0;
    int32_t sourceSize = 0;
    // Taken (exchanged for null) by whoever runs it, so it runs once.
    std::atomic<TextureLazyLoader> lazyLoader{nullptr};

    bool hasPixels() const { return pixels != nullptr; }
    // The alpha byte of a pixel inside the image; images without an alpha
    // channel are opaque.
    uint8_t alphaOf(uint32_t x, uint32_t y) const;
};

}  // namespace QV
