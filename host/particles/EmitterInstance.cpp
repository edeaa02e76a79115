/*
 * Simulates the particles of one emitter and turns them into coloured squares. Each step ages and
 * moves the living, drops the dead and then adds births, which start at the origin until the next
 * move call shifts them to the emitter's position. Drawing reads the same particle list without
 * changing it, and the random generator is touched only by births.
 */
#include "host/particles/EmitterInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QV::host::particles {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.1415927f / 180.0f;

// Blends the four bytes separately, alpha included. Halfway from 0x00 to 0xff gives 127.5, which
// rounds to 128.
uint32_t blendColour(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xff);
        const float b = static_cast<float>((to >> shift) & 0xff);
        const float v = std::clamp(a + (b - a) * t, 0.0f, 255.0f);
        out |= static_cast<uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

}  // namespace

EmitterInstance::EmitterInstance(const EmitterDescription& description, std::shared_ptr<d3d9::Texture> texture)
    : emitter(description), texture(std::move(texture)), random(description.seed) {}

void EmitterInstance::advance(float time, float step) {
    // Written as a negation so that a NaN step is turned away as well.
    if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(time)) return;
    // Velocity changes before position: from rest, gravity 100 over a step of 0.1 gives speed 10
    // and a shift of 1 pixel.
    for (Particle& p : particles) {
        p.age += step;
        p.vx += emitter.gravityX * step;
        p.vy += emitter.gravityY * step;
        p.x += p.vx * step;
        p.y += p.vy * step;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });

    if (!burstDone) {
        burstDone = true;
        emit(emitter.burst);
    }
    const bool endless = (emitter.flags & EMITTER_ENDLESS) != 0;
    const float end = endless ? std::numeric_limits<float>::infinity() : emitter.duration;
    // The part of this step that lies inside the emission time. With duration 1, a step of 0.1
    // from 0.95 emits for 0.05 seconds; past the end the value is negative.
    const float emitting = std::min(time + step, end) - std::max(time, 0.0f);
    if (emitting > 0.0f) {
        // The fraction is carried over, so slow rates still emit: rate 10 with steps of 0.25 gives
        // 2 births with 0.5 left, then 3.
        pendingBirths += emitter.rate * emitting;
        const float births = std::floor(pendingBirths);
        pendingBirths -= births;
        // Limited before the cast, since a float too large for the integer type has no defined
        // conversion.
        emit(static_cast<uint32_t>(std::min(births, static_cast<float>(MAX_PARTICLES))));
    }
}

// Births beyond the particle limit are dropped, not put off. Each birth draws angle, speed and
// life in that order; changing the order changes how an effect looks for its seed.
void EmitterInstance::emit(uint32_t count) {
    for (uint32_t i = 0; i < count && particles.size() < emitter.maxParticles; ++i) {
        const float angle = (emitter.direction + random.between(-0.5f, 0.5f) * emitter.spread) * DEGREES_TO_RADIANS;
        const float speed = random.between(emitter.speedMin, emitter.speedMax);
        const float life = random.between(emitter.lifeMin, emitter.lifeMax);
        particles.push_back({0.0f, 0.0f, std::cos(angle) * speed, std::sin(angle) * speed, 0.0f, life, false});
    }
}

void EmitterInstance::move(float x, float y, float /*time*/) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    emitterX = x;
    emitterY = y;
    for (Particle& p : particles) {
        // The offset is added once per particle; afterwards the emitter's motion no longer affects
        // it.
        if (p.placed) continue;
        p.x += x;
        p.y += y;
        p.placed = true;
    }
}

void EmitterInstance::collectQuads(std::vector<ParticleQuad>& out) const {
    for (const Particle& p : particles) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = emitter.sizeStart + (emitter.sizeEnd - emitter.sizeStart) * t;
        // Particles not yet placed are shown relative to the last known emitter position.
        const float x = p.placed ? p.x : p.x + emitterX;
        const float y = p.placed ? p.y : p.y + emitterY;
        out.push_back({x, y, size, blendColour(emitter.colourStart, emitter.colourEnd, t)});
    }
}

void EmitterInstance::render(DeviceAdaptor& adaptor) const {
    std::vector<ParticleQuad> quads;
    quads.reserve(particles.size());
    collectQuads(quads);
    adaptor.drawQuads(quads, texture, (emitter.flags & EMITTER_ADDITIVE) != 0);
}

}  // namespace QV::host::particles
