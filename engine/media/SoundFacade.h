#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/String.h"
#include "engine/media/MusicChannel.h"
#include "engine/media/SoundChannel.h"

namespace QV {

// How game code plays audio: every effect and music track is played by file
// path into a named group (names compared byte for byte). Groups only decide
// what the stop, pause, resume, fade and release operations act on. One
// volume applies to all effects and one to all music. Main thread only;
// every call into the audio manager is skipped when there is none.

// Group name to its channels in the order played; groups iterate in byte order.
using SoundGroupMap = std::map<String, std::vector<std::unique_ptr<SoundChannel>>>;
using MusicGroupMap = std::map<String, std::vector<std::unique_ptr<MusicChannel>>>;

// The groups, the two volumes and the pause flag: a part of the engine's
// services, made with them and gone with them.
struct SoundSettings {
    SoundGroupMap SoundGroups;
    MusicGroupMap MusicGroups;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    // While set, updateSounds does nothing (the window lost focus, a menu paused the game).
    bool soundsPaused = false;
};
SoundSettings& soundSettings();

void playSound(String file, String group, float volume);
// Unless restart, a copy of the file already playing in the group only takes the
// new volume and loop flag. Otherwise the group fades out and, for a file, a new
// copy starts at musicVolume x volume (restart: at volume as given).
void playMusic(String file, String group, bool loop, float volume, bool restart);

bool isSoundGroupPlaying(String group);
void stopSoundGroup(String group);
void stopSound(const char* group);
void stopMusicGroup(String group);
void stopMusic(const char* group);
void pauseMusicGroup(String group);
void resumeMusicGroup(String group);
void pauseAllSounds();
void pauseAllMusic();
void resumeAllSounds();
void resumeAllMusic();
void stopAllSounds();
void stopAllMusic();
void fadeInSoundGroup(String group, float seconds);
void ensureSoundGroup(String group);
void fadeInMusicGroup(String group, float seconds);
void setMusicGroupFadeOut(String group, float seconds);
void setSoundVolume(float volume);
void setMusicVolume(float volume);
void setMusicGroupVolume(String group, float volume);
void releaseSoundGroup(String group);
void releaseMusicGroup(String group);
void releaseAllSounds();
void releaseAllMusic();
int32_t soundGroupCount();
int32_t musicGroupCount();
// Empty for an index out of range.
String musicGroupName(int32_t index);

// Once a frame: updates every channel and drops the finished ones.
void updateSounds();
// The audio manager's open; 0 without one.
int32_t loadSound(String file);
// The audio manager's volume and close of a sound; nothing without one.
void setGain(int32_t id, float gain);
void closeSound(int32_t id);

}  // namespace QV
