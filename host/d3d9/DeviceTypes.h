#pragma once

#include <cstdint>

// Shared vocabulary of the software Direct3D 9 style device: results, vertex
// layout, pools and the pipeline states it implements.
namespace QV::host::d3d9 {

enum class Result {
    Ok,
    InvalidCall,     // bad argument, or a call the device does not allow now
    DeviceLost,      // the device is lost and cannot be reset yet
    DeviceNotReset,  // the device is lost and may be reset now
};

// Pre-transformed position (x, y, z, reciprocal w), diffuse colour, two
// texture-coordinate sets.
constexpr uint32_t FVF_XYZRHW_DIFFUSE_TEX2 = 0x244;

// The one vertex layout the device draws, 36 bytes.
struct Vertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;  // A8R8G8B8
    float u0;
    float v0;
    float u1;
    float v1;
};
static_assert(sizeof(Vertex) == 36, "vertex layout 0x244 is 36 bytes");

enum class PrimitiveType { LineStrip, TriangleList, TriangleFan };

// Default-pool resources must be released before a reset; managed ones survive it.
enum class Pool { Default, Managed };

// Buffer lock flags.
constexpr uint32_t LOCK_DISCARD = 1;

// Clear targets.
constexpr uint32_t CLEAR_TARGET = 1;
constexpr uint32_t CLEAR_STENCIL = 4;

// Colour-write channels.
constexpr uint32_t COLOR_WRITE_RED = 1;
constexpr uint32_t COLOR_WRITE_GREEN = 2;
constexpr uint32_t COLOR_WRITE_BLUE = 4;
constexpr uint32_t COLOR_WRITE_ALPHA = 8;
constexpr uint32_t COLOR_WRITE_ALL = 15;

enum class Blend { Zero, One, SrcAlpha, InvSrcAlpha };

enum class CompareFunc { Always, Equal };

// Incr wraps from 255 to 0, IncrSat stays at 255.
enum class StencilOp { Keep, Incr, IncrSat };

enum class TextureOp { Disable, SelectArg1, SelectArg2, Modulate, Add };

// Current is the previous stage's result (the diffuse colour at stage 0).
enum class TextureArg { Current, Diffuse, Texture };

enum class TextureFilter { Point, Linear };

// Scissor rectangle in back-buffer pixels; right and bottom are exclusive.
struct ScissorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct LockedRect {
    int32_t pitch = 0;  // bytes from one row to the next
    void* bits = nullptr;
};

struct Caps {
    int32_t maxTextureWidth = 0;
    int32_t maxTextureHeight = 0;
};

}  // namespace QV::host::d3d9
