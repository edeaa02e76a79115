#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/TrackDrivenEffect.h"

namespace QV {

// A particle effect run by the particle manager, which draws it at its
// elapsed time. A free-standing effect advances that time itself; one driven
// by a timeline track gets its time from the track.
class ParticleEffect : public DisplayObject, public TrackDrivenEffect {
public:
    ParticleEffect();
    // Releases the effect in the particle manager.
    ~ParticleEffect() override;

    // Keeps the name and loads the effect; the id stays 0 when it cannot be.
    void load(String name);
    // Adds the elapsed time unless driven by a track; sends no enter-frame event.
    void update(float elapsedMs) override;

    void markTrackDriven() override { trackDriven = 1; }
    void setPendingTime(float ms) override { elapsed = ms; }
    void addPendingTime(float ms) override { elapsed += ms; }

    String effectName;
    uint8_t trackDriven = 0;
    int32_t effectId = 0;
    // Milliseconds of play time.
    float elapsed = 0.0f;
};

}  // namespace QV
