#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

// One played sound effect: its sound id and its fade-in. The facade deletes
// the channel at the first update that finds it finished.
class SoundChannel {
public:
    explicit SoundChannel(String file);
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Once a frame: finishes (closing the sound) near the sound's end, else advances the fade.
    void update();
    // Fades in over the seconds from the fade time already done (not reset).
    void fadeIn(float seconds);

    int32_t soundId = 0;
    int32_t fadeState = 0;          // 0 none, 1 fading in
    float fadeElapsed = 0.0f;       // milliseconds
    float fadeLength = 0.0f;        // milliseconds
    double lastClockReading = 0.0;  // milliseconds
    // The volume the effect was played at: its gain is always this times the
    // effects volume, also after a fade-in, a resume or a new effects volume.
    float ownVolume = 1.0f;
    bool finished = false;

private:
    // Short effects fade by the wall clock, which runs on while the engine is paused.
    double fadeClock() const;
};

}  // namespace QV
