#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Array.h"
#include "engine/core/ImageSize.h"
#include "engine/core/TextureRecord.h"

namespace QV {

// Every decoded image, in creation order (so in id order); owned here.
// Lookups by name are linear, by id a binary search.
// Main thread only, except what runLazyLoad does to its own record.
Array<TextureRecord*>& textureRegistry();

// A new record with the next id (ids count from 1 and are never reused),
// use count 0 and no pixels, appended to the registry.
TextureRecord* addTextureRecord(const char* name, int32_t sourceOffset, int32_t sourceSize, uint32_t width,
                                uint32_t height);
// The registered record with that id, or null; logs nothing.
TextureRecord* textureRecordById(int32_t id);
// The record of an image already decoded from (name, offset, size), or null.
TextureRecord* findTextureSource(const String& name, int32_t offset, int32_t size);
// Takes a record that never reached a bitmap out of the registry and frees it.
void removeTextureRecord(TextureRecord* record);
// Frees the record and its pixels, releasing its device texture when asked;
// the caller takes it out of the registry.
void destroyTextureRecord(TextureRecord* record, bool releaseDevice);

// Runs the record's pending lazy load, if any. The loader is taken before it
// runs, so however many threads ask, it runs once.
void runLazyLoad(TextureRecord* record);

// Takes the image's pixels (width x height of `channels` bytes, rows without
// padding) as the record's, padded to power-of-two sides when a side is not
// one, and makes the device texture from them. False, with nothing kept,
// when the padded buffer cannot be allocated. May run on any thread.
bool uploadTexturePixels(TextureRecord* record, std::unique_ptr<uint8_t[]> pixels, int32_t channels);

// A buffer of `bytes` bytes, or null (logged) when it cannot be allocated.
std::unique_ptr<uint8_t[]> allocateTextureBuffer(size_t bytes);
// A zero-filled copy with power-of-two sides, each row at the start of its
// padded row.
PaddedPixels padToPowerOfTwo(const uint8_t* pixels, int32_t bytesPerPixel, uint32_t width, uint32_t height);

}  // namespace QV
