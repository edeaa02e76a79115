/*
 * Plays a music file and drives its fades from the sound's play position. setFadeOut plans a fade
 * before the end, fadeOut starts one, and repeated calls to update carry it out by setting the
 * gain. With crossFade set, a fade-out also makes update start the file again.
 */
#include "engine/media/MusicChannel.h"

#include <algorithm>

#include "engine/core/EngineServices.h"
#include "engine/media/AudioManager.h"
#include "engine/media/SoundFacade.h"

namespace QV {

namespace {

constexpr float kMusicEndMargin = 0.15f;

// Without an audio manager both helpers give 0, so update takes the end as reached and finishes
// the channel.
float durationOf(int32_t id) { return services().audioManager ? services().audioManager->getDuration(id) : 0.0f; }
float timeOf(int32_t id) { return services().audioManager ? services().audioManager->getCurrentTime(id) : 0.0f; }

}  // namespace

MusicChannel::MusicChannel(String file, String group)
    : soundId(loadSound(file)), finished(soundId == 0), file(std::move(file)), group(std::move(group)) {}

void MusicChannel::stop() {
    if (services().audioManager) {
        services().audioManager->stop(soundId);
        services().audioManager->close(soundId);
    }
    finished = true;
}

void MusicChannel::setFadeOut(float seconds) {
    if (stopping) return;
    float duration = durationOf(soundId);
    // A sound of 60 seconds with a fade of 5 triggers at 55; one of 3 seconds is too short for
    // that and gets a 1-second fade from 2.
    if (duration - seconds < 0.0f) {
        fadeOutTrigger = duration - 1.0f;
        fadeOutLength = 1.0f;
    } else {
        fadeOutTrigger = duration - seconds;
        fadeOutLength = seconds;
    }
}

void MusicChannel::fadeOut(float seconds) {
    // From here on setFadeOut is ignored and update prepares no restart.
    stopping = true;
    fadeState = -1;
    float duration = durationOf(soundId);
    float current = timeOf(soundId);
    if (duration > current + seconds) {
        fadeOutTrigger = current + 1.0f;
    } else if (current + seconds < fadeOutTrigger) {
        fadeOutLength = std::min(fadeOutLength, seconds);
        fadeOutTrigger = duration - seconds;
    }
    if (fadeOutTrigger < 0.0f) {
        fadeOutTrigger = current + 1.0f;
        fadeOutLength = 1.0f;
    }
}

// Gains here are the own volume, which already holds the music volume;
// multiplying by it again would lower the music at every fade and resume.
void MusicChannel::update() {
    float duration = durationOf(soundId);
    if (duration - timeOf(soundId) < kMusicEndMargin) {
        closeSound(soundId);
        finished = true;
    }

    if (crossFade && restartReady) {
        playMusic(file, group, true, ownVolume, true);
        fadeInMusicGroup(group, fadeInLength);
        // The fade is 2 seconds, or less for sounds under 3 seconds: 2.4 gives 1.6.
        setMusicGroupFadeOut(group, std::min(duration / 1.5f, 2.0f));
        fadeElapsed = 0.0f;
        restartReady = false;
        crossFade = false;
    }

    if (fadeOutTrigger != 0.0f && fadeOutTrigger < timeOf(soundId)) {
        if (fadeOutTrigger < 0.0f) stop();
        fadeState = -1;
    }

    if (fadeState == -1) {
        if (!stopping) restartReady = true;
        float current = timeOf(soundId);
        // The first pass of a fade-out notes where it began; 0 means not noted yet.
        if (fadeReference == 0.0f) fadeReference = current;
        fadeElapsed = current - fadeReference;
        if (fadeElapsed >= fadeOutLength) {
            closeSound(soundId);
            finished = true;
        } else {
            fadeFraction = std::min(fadeElapsed / fadeOutLength, 1.0f);
            // With a volume of 0.8, 0.5 seconds into a 2-second fade gives 0.75 * 0.8 = 0.6.
            setGain(soundId, (1.0f - fadeFraction) * ownVolume);
        }
    } else if (fadeState == 1) {
        // A fade-in runs from the start of the sound, so the play position is the elapsed time.
        fadeElapsed = timeOf(soundId);
        if (fadeElapsed >= fadeInLength) {
            setGain(soundId, ownVolume);
            fadeState = 0;
            fadeElapsed = 0.0f;
        } else {
            setGain(soundId, fadeElapsed / fadeInLength * ownVolume);
        }
    }
}

}  // namespace QV
