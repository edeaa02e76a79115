#pragma once

#include <cstdint>

namespace QV {

// Pixel layouts accepted by createDeviceTexture (the image decoders' names).
constexpr int32_t PIXELS_RGB = 0x1907;         // three bytes a pixel
constexpr int32_t PIXELS_RGBA = 0x1908;        // four bytes a pixel
constexpr int32_t PIXELS_GREY = 0x1909;        // one byte a pixel
constexpr int32_t PIXELS_GREY_ALPHA = 0x190A;  // two bytes a pixel

// The texture table: ids count from 1 and are never reused; 0 means no
// texture. Every function here may be called from any thread; the table and
// the id counter are guarded by textureTableLock.

// A texture of width x height from rows of width pixels without padding, in
// the given layout (any other value reads four bytes a pixel). Answers its
// id, 0 on failure; a failure after the id was taken still consumes it.
int32_t createDeviceTexture(int32_t width, int32_t height, int32_t format, const uint8_t* pixels);
// Overwrites the colour of the top-left width x height texels from RGB
// pixels, keeping their alpha.
bool updateDeviceTexture(int32_t id, int32_t width, int32_t height, const uint8_t* rgb);
// Sets the texture on stage 0 or 1, with point or linear filtering on both
// samplers after its smoothing flag. False for an id not in the table.
bool bindDeviceTexture(int32_t id, int32_t stage);
// Leaves a stage without texture.
void clearStageTexture(int32_t stage);
// New textures are smoothed.
bool setDeviceTextureSmoothing(int32_t id, bool on);
// Takes the texture out of the table and releases it.
bool releaseDeviceTexture(int32_t id);
// Forgets every texture and restarts the ids at 1 (a new device).
void resetDeviceTextureTable();

}  // namespace QV
