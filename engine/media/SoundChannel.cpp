/*
 * Runs one sound effect from opening to close. Each update first checks the time left and closes
 * the sound 0.07 s before its end, then raises the gain by the share of the fade that has elapsed,
 * summed from differences between clock readings.
 */
#include "engine/media/SoundChannel.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SoundFacade.h"

namespace QV {

namespace {
constexpr float kEffectEndMargin = 0.07f;
constexpr float kShortEffectSeconds = 3.0f;
}  // namespace

SoundChannel::SoundChannel(String file) : soundId(loadSound(std::move(file))) {}

double SoundChannel::fadeClock() const {
    if (!services().audioManager || services().audioManager->getDuration(soundId) < kShortEffectSeconds) {
        return static_cast<double>(EngineClock::sinceStart());
    }
    return EngineClock::now();
}

void SoundChannel::update() {
    AudioManager* manager = services().audioManager;
    float left = manager ? manager->getDuration(soundId) - manager->getCurrentTime(soundId) : 0.0f;
    if (left <= kEffectEndMargin) {
        finished = true;
        if (manager) manager->close(soundId);
        return;
    }
    if (fadeState != 1) return;
    double now = fadeClock();
    fadeElapsed += static_cast<float>(now - lastClockReading);
    lastClockReading = now;
    if (fadeElapsed < fadeLength) {
        // The manager exists here, since without one the time left is 0 and the method has
        // returned. With 500 of 2000 ms done the gain is a quarter of the full one; a fade of
        // length 0 takes the other branch, so nothing divides by zero.
        manager->setVolume(soundId, fadeElapsed / fadeLength * soundSettings().effectsVolume * ownVolume);
    } else {
        manager->setVolume(soundId, soundSettings().effectsVolume * ownVolume);
        fadeState = 0;
    }
}

void SoundChannel::fadeIn(float seconds) {
    fadeState = 1;
    fadeLength = seconds * 1000.0f;
    lastClockReading = fadeClock();
}

}  // namespace QV
