#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d9/Texture.h"
#include "host/particles/DeviceAdaptor.h"
#include "host/particles/EffectDescription.h"
#include "host/particles/ParticleRandom.h"

namespace QV::host::particles {

// One running copy of an emitter: its live particles, in screen pixels.
// The owner advances it by time steps and tells it after each step where the
// emitter was; particles born in a step start from there and then move on
// their own, so a moving emitter leaves a trail.
class EmitterInstance {
public:
    EmitterInstance(const EmitterDescription& description, std::shared_ptr<d3d9::Texture> texture);

    // Simulates step seconds starting at time (seconds since the effect
    // began): existing particles age and move, the dead ones go, new ones are
    // born (the burst at the first step, then the rate while emission lasts).
    // A step that is not positive and finite does nothing.
    void advance(float time, float step);
    // Where the emitter was during the last step.
    void move(float x, float y, float time);
    int32_t liveParticles() const { return static_cast<int32_t>(particles.size()); }
    // The squares of the live particles, in birth order.
    void collectQuads(std::vector<ParticleQuad>& out) const;
    void render(DeviceAdaptor& adaptor) const;

    const EmitterDescription& description() const { return emitter; }

private:
    struct Particle {
        float x, y;
        float vx, vy;
        float age;
        float life;
        bool placed;
    };

    void emit(uint32_t count);

    EmitterDescription emitter;
    std::shared_ptr<d3d9::Texture> texture;
    ParticleRandom random;
    std::vector<Particle> particles;
    bool burstDone = false;
    float pendingBirths = 0.0f;
    float emitterX = 0.0f;
    float emitterY = 0.0f;
};

}  // namespace QV::host::particles
