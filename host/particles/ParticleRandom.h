#pragma once

#include <cstdint>

namespace QV::host::particles {

// The emitters' own random numbers (xorshift32), so that an effect plays the
// same way every time for its seed, whatever else draws random numbers.
class ParticleRandom {
public:
    explicit ParticleRandom(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}

    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // In [low, high].
    float between(float low, float high) {
        const float unit = static_cast<float>(next() >> 8) * (1.0f / 16777215.0f);
        return low + (high - low) * unit;
    }

private:
    uint32_t state;
};

}  // namespace QV::host::particles
