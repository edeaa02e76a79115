#pragma once

#include <cstdint>
#include <vector>

// A ".pyro" particle-effect file: textures and emitters. Version 1, all
// values little-endian, floats IEEE 754 binary32:
//
//   char[4]  magic "QVPY"
//   uint32   version, 1
//   uint32   texture count, 0 to MAX_TEXTURES
//   per texture:
//     uint32 width, uint32 height, 1 to MAX_TEXTURE_SIDE each
//     width x height uint32 texels, A8R8G8B8, rows from the top
//   uint32   emitter count, 0 to MAX_EMITTERS
//   per emitter, in this order:
//     int32  texture index, or -1 for none (the quads show their colour alone)
//     uint32 seed of the emitter's random numbers
//     uint32 flags: EMITTER_ENDLESS, EMITTER_ADDITIVE; no other bit may be set
//     uint32 burst: particles emitted at once when the effect starts, 0 to MAX_PARTICLES
//     float  rate: particles a second while emitting, 0 to MAX_RATE
//     float  duration: seconds of emission at that rate, 0 to MAX_DURATION (ignored when endless)
//     float  life min, life max: seconds a particle lives, 0 < min <= max <= MAX_LIFE
//     float  speed min, speed max: pixels a second, 0 <= min <= max <= MAX_SPEED
//     float  direction, spread: degrees; particles leave at direction +- spread / 2,
//            0 along +x, 90 down the screen; |direction| <= 360, 0 <= spread <= 360
//     float  gravity x, gravity y: pixels a second squared, each within +-MAX_ACCELERATION
//     float  size at birth, size at death: side of the particle's square in pixels, 0 to MAX_SIZE
//     uint32 colour at birth, colour at death: A8R8G8B8; size and colour go linearly over the life
//     uint32 most particles alive at once, 1 to MAX_PARTICLES
//   nothing after the last emitter; the whole file is at most MAX_FILE_BYTES.
//
// An effect finishes when every particle it emitted has died and it emits no
// more: a burst, or a rate for a limited duration, with no endless flag.
namespace QV::host::particles {

constexpr uint32_t FORMAT_VERSION = 1;
constexpr uint32_t MAX_TEXTURES = 8;
constexpr uint32_t MAX_TEXTURE_SIDE = 256;
constexpr uint32_t MAX_EMITTERS = 16;
constexpr uint32_t MAX_PARTICLES = 3000;
constexpr float MAX_RATE = 10000.0f;
constexpr float MAX_DURATION = 3600.0f;
constexpr float MAX_LIFE = 600.0f;
constexpr float MAX_SPEED = 100000.0f;
constexpr float MAX_ACCELERATION = 100000.0f;
constexpr float MAX_SIZE = 1024.0f;
constexpr uint32_t MAX_FILE_BYTES = 1u << 20;

// Emission never stops, so the effect never finishes.
constexpr uint32_t EMITTER_ENDLESS = 1;
// Drawn adding light (source alpha, one) in place of the usual blend.
constexpr uint32_t EMITTER_ADDITIVE = 2;

struct TextureImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> texels;  // A8R8G8B8, width x height
};

struct EmitterDescription {
    int32_t texture = -1;
    uint32_t seed = 0;
    uint32_t flags = 0;
    uint32_t burst = 0;
    float rate = 0.0f;
    float duration = 0.0f;
    float lifeMin = 1.0f;
    float lifeMax = 1.0f;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float direction = 0.0f;
    float spread = 0.0f;
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float sizeStart = 1.0f;
    float sizeEnd = 1.0f;
    uint32_t colourStart = 0xffffffffu;
    uint32_t colourEnd = 0xffffffffu;
    uint32_t maxParticles = 1;
};

struct EffectDescription {
    std::vector<TextureImage> textures;
    std::vector<EmitterDescription> emitters;
};

}  // namespace QV::host::particles
