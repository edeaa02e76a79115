#pragma once

#include <cstdint>

#include "engine/core/String.h"

namespace QV {

// One playing copy of a music file in its group: fades, a scheduled end fade
// and, with the cross-fade flag, the hand-over to a fresh copy of the track
// that makes a looped track repeat. Times are the sound's own, in seconds.
class MusicChannel {
public:
    // No trigger is this late into a track.
    static constexpr float kNoTrigger = 75675.0f;

    MusicChannel(String file, String group);
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    // Once a frame; may start the next copy of the track in the same group.
    void update();
    // Stops and closes the sound; the channel is finished.
    void stop();
    String fileName() const { return file; }
    // Schedules the end fade the seconds before the end of the track.
    void setFadeOut(float seconds);
    // Requested fade-out: the channel is stopping and starts no successor.
    void fadeOut(float seconds);

    int32_t soundId = 0;
    int32_t fadeState = 0;  // 0 none, 1 fading in, -1 fading out
    float fadeElapsed = 0.0f;
    float fadeReference = 0.0f;         // sound time at the first frame of a fade-out; 0 = not taken
    float fadeOutTrigger = kNoTrigger;  // 0 = none
    float fadeFraction = 0.0f;
    float fadeInLength = 0.0f;
    float fadeOutLength = 1.0f;
    float ownVolume = 1.0f;  // already includes the music volume
    bool finished = false;
    bool restartReady = false;
    bool stopping = false;
    bool crossFade = true;
    String file;
    String group;
};

}  // namespace QV
