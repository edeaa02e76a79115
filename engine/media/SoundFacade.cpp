/*
 * Keeps effects and music in named groups and turns calls on one group, or on all of them, into
 * calls on the audio manager. The groups and the two volumes live in one shared `SoundSettings`;
 * the manager knows a sound only by its id. Stopping or pausing here does not take a channel out
 * of its group: `updateSounds` advances the channels and removes the finished ones, while the
 * release functions close and drop them at once. Without an audio manager the calls on it are
 * skipped.
 */
#include "engine/media/SoundFacade.h"

#include <utility>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/media/AudioManager.h"

namespace QV {

SoundSettings& soundSettings() { return services().part<SoundSettings>(); }

namespace {

constexpr float kGroupFadeOutSeconds = 2.0f;

// A missing group is created: callers name groups before anything plays in them.
auto& soundGroup(String name) { return soundSettings().SoundGroups[std::move(name)]; }
auto& musicGroup(String name) { return soundSettings().MusicGroups[std::move(name)]; }

template <class Action>
void forEachSound(Action action) {
    for (auto& [name, channels] : soundSettings().SoundGroups)
        for (auto& channel : channels) action(*channel);
}

template <class Action>
void forEachMusic(Action action) {
    for (auto& [name, channels] : soundSettings().MusicGroups)
        for (auto& channel : channels) action(*channel);
}

void stopSoundOf(SoundChannel& channel) {
    if (services().audioManager) services().audioManager->stop(channel.soundId);
}

void pauseSoundOf(int32_t id) {
    if (services().audioManager) services().audioManager->pause(id);
}

void resumeAt(int32_t id, float gain) {
    if (!services().audioManager) return;
    services().audioManager->resume(id);
    services().audioManager->setVolume(id, gain);
}

// The list is emptied before anything is closed, so the group already reads as empty meanwhile.
// The sounds are closed by id because deleting a channel does not close its sound.
void releaseSoundChannels(std::vector<std::unique_ptr<SoundChannel>>& channels) {
    auto released = std::move(channels);
    channels.clear();
    for (auto& channel : released) {
        debugLog("ME RELEASE");
        closeSound(channel->soundId);
    }
}

void releaseMusicChannels(std::vector<std::unique_ptr<MusicChannel>>& channels) {
    auto released = std::move(channels);
    channels.clear();
    for (auto& channel : released) closeSound(channel->soundId);
}

}  // namespace

int32_t loadSound(String file) { return services().audioManager ? services().audioManager->open(std::move(file)) : 0; }

void setGain(int32_t id, float gain) {
    if (services().audioManager) services().audioManager->setVolume(id, gain);
}

void closeSound(int32_t id) {
    if (services().audioManager) services().audioManager->close(id);
}

// The gain is set before `play`, so the sound starts at its own volume. The id is copied because
// the channel has been moved into its group by then.
void playSound(String file, String group, float volume) {
    if (file.isEmpty()) return;
    auto channel = std::make_unique<SoundChannel>(std::move(file));
    channel->ownVolume = volume;
    int32_t id = channel->soundId;
    setGain(id, soundSettings().effectsVolume * volume);
    soundGroup(std::move(group)).push_back(std::move(channel));
    if (services().audioManager) services().audioManager->play(id);
}

// Without `restart`, live copies of the same file in the group take the new volume, and exactly
// one such copy satisfies the request. With none, or with several, the whole group fades out over
// 2 s and a new copy starts; `restart` skips the search. An empty file name only fades the group
// out.
void playMusic(String file, String group, bool loop, float volume, bool restart) {
    auto& channels = musicGroup(group);
    if (!restart) {
        int matched = 0;
        for (auto& channel : channels) {
            // A finished copy is no longer playing: it would swallow the request and leave silence.
            if (channel->finished || channel->fadeState == -1 || !(channel->file == file)) continue;
            // The stored value includes the music volume, for example 0.5 * 0.8 = 0.4, and
            // `resumeMusicGroup` passes it on as it is. A sound effect stores only its own factor.
            channel->ownVolume = soundSettings().musicVolume * volume;
            setGain(channel->soundId, channel->ownVolume);
            channel->crossFade = loop;
            if (loop && services().audioManager) services().audioManager->setLoop(channel->soundId, true);
            ++matched;
        }
        if (matched == 1) return;
        volume = soundSettings().musicVolume * volume;
    }
    for (auto& channel : channels) {
        channel->crossFade = false;
        channel->fadeOut(kGroupFadeOutSeconds);
    }
    if (file.isEmpty()) return;
    auto channel = std::make_unique<MusicChannel>(std::move(file), std::move(group));
    channel->ownVolume = volume;
    int32_t id = channel->soundId;
    setGain(id, volume);
    if (services().audioManager) {
        services().audioManager->play(id);
        if (loop) services().audioManager->setLoop(id, true);
    }
    channels.push_back(std::move(channel));
}

bool isSoundGroupPlaying(String group) {
    // Looked up with `find`, since asking about a group must not create it as `soundGroup` would.
    auto it = soundSettings().SoundGroups.find(group);
    if (it == soundSettings().SoundGroups.end() || !services().audioManager) return false;
    for (auto& channel : it->second)
        if (services().audioManager->isPlaying(channel->soundId)) return true;
    return false;
}

// The channels stay in the group after their sounds stop; `updateSounds` drops each one when its
// time has run out.
void stopSoundGroup(String group) {
    for (auto& channel : soundGroup(std::move(group))) stopSoundOf(*channel);
}

void stopSound(const char* group) { stopSoundGroup(String(group)); }

void stopMusicGroup(String group) {
    for (auto& channel : musicGroup(std::move(group))) channel->stop();
}

void stopMusic(const char* group) { stopMusicGroup(String(group)); }

void pauseMusicGroup(String group) {
    for (auto& channel : musicGroup(std::move(group))) pauseSoundOf(channel->soundId);
}

void resumeMusicGroup(String group) {
    for (auto& channel : musicGroup(std::move(group))) resumeAt(channel->soundId, channel->ownVolume);
}

void pauseAllSounds() {
    forEachSound([](SoundChannel& channel) { pauseSoundOf(channel.soundId); });
}

void pauseAllMusic() {
    forEachMusic([](MusicChannel& channel) { pauseSoundOf(channel.soundId); });
}

void resumeAllSounds() {
    forEachSound(
        [](SoundChannel& channel) { resumeAt(channel.soundId, soundSettings().effectsVolume * channel.ownVolume); });
}

void resumeAllMusic() {
    forEachMusic([](MusicChannel& channel) { resumeAt(channel.soundId, channel.ownVolume); });
}

void stopAllSounds() { forEachSound(stopSoundOf); }

void stopAllMusic() {
    forEachMusic([](MusicChannel& channel) { channel.stop(); });
}

void fadeInSoundGroup(String group, float seconds) {
    for (auto& channel : soundGroup(std::move(group))) channel->fadeIn(seconds);
}

void ensureSoundGroup(String group) { soundGroup(std::move(group)); }

void fadeInMusicGroup(String group, float seconds) {
    for (auto& channel : musicGroup(std::move(group))) {
        if (channel->stopping) continue;
        channel->fadeState = 1;
        channel->fadeInLength = seconds;
    }
}

void setMusicGroupFadeOut(String group, float seconds) {
    for (auto& channel : musicGroup(std::move(group))) channel->setFadeOut(seconds);
}

void setSoundVolume(float volume) {
    // New effects and running fade-ins read the stored volume, while the loop reaches the effects
    // already open: at 0.5 an effect with its own volume of 0.8 gets a gain of 0.4.
    soundSettings().effectsVolume = volume;
    forEachSound([volume](SoundChannel& channel) { setGain(channel.soundId, volume * channel.ownVolume); });
}

void setMusicVolume(float volume) {
    soundSettings().musicVolume = volume;
    forEachMusic([volume](MusicChannel& channel) {
        channel.ownVolume = volume;
        setGain(channel.soundId, volume);
    });
}

void setMusicGroupVolume(String group, float volume) {
    // Only channels in the group now are affected; the group itself stores no volume for later
    // ones.
    for (auto& channel : musicGroup(std::move(group))) {
        channel->ownVolume = soundSettings().musicVolume * volume;
        setGain(channel->soundId, channel->ownVolume);
    }
}

void releaseSoundGroup(String group) { releaseSoundChannels(soundGroup(std::move(group))); }

void releaseMusicGroup(String group) { releaseMusicChannels(musicGroup(std::move(group))); }

void releaseAllSounds() {
    for (auto& [name, channels] : soundSettings().SoundGroups) releaseSoundChannels(channels);
    soundSettings().SoundGroups.clear();
}

// Unlike the sound groups, the emptied music groups keep their entries, so `musicGroupCount` and
// `musicGroupName` still report them.
void releaseAllMusic() {
    for (auto& [name, channels] : soundSettings().MusicGroups) releaseMusicChannels(channels);
}

int32_t soundGroupCount() { return static_cast<int32_t>(soundSettings().SoundGroups.size()); }

int32_t musicGroupCount() { return static_cast<int32_t>(soundSettings().MusicGroups.size()); }

// Counts down while walking the groups, so index 2 passes two names and returns the third; a
// negative index or one past the end gives an empty string.
String musicGroupName(int32_t index) {
    if (index < 0) return String("");
    for (auto& [name, channels] : soundSettings().MusicGroups)
        if (index-- == 0) return name;
    return String("");
}

void updateSounds() {
    // The pause holds music as well: no channel of either kind is updated or removed.
    if (soundSettings().soundsPaused) return;
    for (auto& [name, channels] : soundSettings().SoundGroups) {
        for (size_t i = 0; i < channels.size();) {
            channels[i]->update();
            if (channels[i]->finished) {
                channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // A channel's update may start the next copy of its track in the same
    // group; the copy is appended and updated in this same pass.
    for (auto& [name, channels] : soundSettings().MusicGroups) {
        // Goes by index and asks for the size each time, because an update may append to this list
        // and move its storage. The finished check comes before the update, so a channel that
        // finishes in its update stays listed until the next call, unlike a sound effect, which
        // goes in the same pass.
        for (size_t i = 0; i < channels.size();) {
            if (channels[i]->finished) {
                channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            channels[i]->update();
            ++i;
        }
    }
}

}  // namespace QV
