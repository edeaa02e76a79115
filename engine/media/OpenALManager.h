#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/media/AudioManager.h"

namespace QV {

// The audio manager over OpenAL and Ogg Vorbis: every sound is streamed from
// its file through one source and two buffers refilled in turn by `update`,
// which the audio thread runs when `untilUpdateDue` says. A sound's time is
// wall time since it was opened minus the spans it was paused, not decoded
// audio: a pass sets it, and it moves on with the wall clock until the next.
// Every operation that touches the sound table takes one recursive lock;
// the update holds it for a whole pass.
class OpenALManager : public AudioManager, public HandleSupported {
public:
    // Becomes the one `audioManager`. The mixing period is assumed for a
    // device that names none (a loopback device, mixed when its owner says).
    explicit OpenALManager(std::chrono::milliseconds periodIfUnnamed = std::chrono::milliseconds(10));
    // Closes the sounds still open and stops being the manager.
    ~OpenALManager() override;
    OpenALManager(const OpenALManager&) = delete;
    OpenALManager& operator=(const OpenALManager&) = delete;

    // Opens the default device through ALUT and logs what it found.
    void init() override;
    // 0 when the file is missing or not Ogg Vorbis. The sound does not play yet.
    int32_t open(String path) override;
    // False when the sound is already playing, has nothing to play or OpenAL failed.
    bool play(int32_t id) override;
    void pause(int32_t id) override;
    // Stops the source for good and rewinds the stream; the update closes the
    // sound once its time passes its duration.
    void stop(int32_t id) override;
    void setVolume(int32_t id, float gain) override;
    void close(int32_t id) override;
    void setLoop(int32_t id, bool loop) override;
    float getDuration(int32_t id) override;
    float getCurrentTime(int32_t id) override;
    bool hasDevices() override;
    float getVolume(int32_t id) override;
    void resetCurrentTime(int32_t id) override;
    float getLastAdvance(int32_t id) override;
    void resume(int32_t id) override;
    float getStartTime(int32_t id) override;
    bool isPlaying(int32_t id) override;

    // One streaming pass over every sound: refills processed buffers, restarts
    // starved sources and closes sounds whose time has run out. False when the
    // pass's last refill found the stream exhausted.
    bool update();
    // How long until a pass has work: a buffer played out and due for its
    // refill, a starved source, a sound's time at its end; none while nothing
    // plays. Includes one mixing period, for the mixer to mark a buffer done;
    // but where the buffer behind lasts less than two periods, the pass comes
    // at the buffer's end and looks again every few milliseconds until it is
    // marked, so that the refill is queued before the source runs dry.
    std::optional<std::chrono::milliseconds> untilUpdateDue();
    // One mixing period of the device, rounded up: the longest a played-out
    // buffer may wait to be marked done.
    std::chrono::milliseconds mixingPeriod();
    // Called (under the manager's lock, never from inside a pass) whenever a
    // call may have brought the next pass closer: a sound opened, played,
    // paused, resumed, stopped or closed.
    void setScheduleHook(std::function<void()> hook);
    // Closes every sound and shuts ALUT down (context destroyed, device closed).
    void shutdown();

    // Sounds in the table; for tests and diagnostics.
    int32_t openSoundCount();
    // Whether the output device is paused: it is while no sound plays, so that
    // its mixer sleeps; the next sound played resumes it.
    bool outputPaused();

private:
    struct Sound;

    Sound* find(int32_t id);
    // A stored value of the sound under the lock; 0.0 for an unknown id.
    float valueOf(int32_t id, float (*read)(const Sound&));
    // False (after logging and closing the sound) when OpenAL reports an error.
    bool checkError(int32_t id);
    bool fillBuffer(uint32_t buffer, int32_t id);
    bool isSourcePlaying(int32_t id);
    // One sound's part of the pass; caller holds the lock.
    void updateSound(int32_t id, bool& refillResult);
    // Starts the sound's source, resuming the output first if it was paused.
    void startSource(Sound& sound);
    static float liveTime(const Sound& sound, double now);
    // Stops the source for good and rewinds the stream.
    static void stopSound(Sound& sound);
    void scheduleChanged();
    // Pauses the output when no source is playing (the device the manager
    // opened, where OpenAL offers pausing); caller holds the lock.
    void pauseOutputIfSilent();

    std::map<int32_t, std::unique_ptr<Sound>> sounds;
    int32_t lastId = 0;
    std::recursive_mutex lock;
    std::vector<char> scratch;
    // The device `init` opened, while OpenAL offers to pause it.
    struct Output;
    std::unique_ptr<Output> output;
    std::chrono::milliseconds periodIfUnnamed;
    std::chrono::milliseconds lag;
    bool updating = false;
    std::function<void()> scheduleHook;
};

}  // namespace QV
