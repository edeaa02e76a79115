#include "engine/media/OpenALManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FileManager.h"

namespace QV {

namespace {

constexpr size_t kLongChunk = 0x20000;
constexpr size_t kShortChunk = 0x4000;
constexpr float kLongSoundSeconds = 5.0f;
// A stream that keeps failing is treated as ended after this many failed reads in a row.
constexpr int kMaxFailedReads = 8;
// A starved or not yet played source is looked at again after this long, the
// pass's old rhythm.
constexpr std::chrono::milliseconds kStalledRetry{50};
// How often a pass looks again for a played-out buffer the mixer has not
// marked yet, where the buffer behind it leaves no time to wait a whole period.
constexpr double kRefillPollMs = 10.0;

// Milliseconds since program start; runs on while the engine clock is paused.
double wallClockMs() { return static_cast<double>(EngineClock::sinceStart()); }

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Why vorbisfile refused a stream or a read.
const char* vorbisProblem(long code) {
    switch (code) {
        case OV_EREAD: return "the file could not be read";
        case OV_ENOTVORBIS: return "not Ogg Vorbis data";
        case OV_EVERSION: return "an unsupported Vorbis version";
        case OV_EBADHEADER: return "damaged Vorbis headers";
        case OV_HOLE: return "data missing in the stream";
        case OV_EBADLINK: return "a damaged link in the stream";
        case OV_EINVAL: return "stream headers unreadable";
        default: return "damaged data";
    }
}

// Every refusal names the file and why, as the other readers' do.
void logSoundProblem(const char* what, const std::string& path, const char* why) {
    std::string line = std::string(what) + path;
    if (why) line += std::string(" (") + why + ")";
    debugLog(line.c_str());
}

void logPair(const char* label, const char* value) {
    debugLog(label);
    debugLog(value ? value : "");
}

}  // namespace

struct OpenALManager::Sound {
    float lastAdvance = 0.0f;
    ALuint source = 0;
    ALuint buffers[2] = {0, 0};
    int32_t id = 0;
    float duration = 0.0f;
    // The open stream; vorbisfile owns the file once it has opened it.
    OggVorbis_File stream{};
    ALenum format = AL_FORMAT_MONO16;
    ALsizei rate = 0;
    float gain = 0.0f;
    float currentTime = 0.0f;
    // Kept in double: milliseconds in float32 lose precision after a few hours.
    double pauseStamp = 0.0;
    bool loop = false;
    bool stopped = false;
    bool paused = false;
    double startTime = 0.0;
    // Wall-clock milliseconds at which currentTime was last set; the time
    // moves on from there until the next pass sets it again.
    double currentTimeStamp = 0.0;
    // Frames in each buffer queued on the source, first queued first.
    std::deque<int64_t> queuedFrames;
    // Wall-clock milliseconds at which the first queued buffer plays out, the
    // earliest of the guesses since it came first (the mixer's position moves
    // a period at a time, so a later look can guess later); -1 for none yet.
    double frontEndMs = -1.0;
    int64_t lastFillFrames = 0;
    // For the log: which file a failing read came from.
    std::string path;

    int bytesPerFrame() const { return format == AL_FORMAT_MONO16 ? 2 : 4; }
    void setCurrentTime(float time, double now) {
        currentTime = time;
        currentTimeStamp = now;
    }

    size_t chunkSize() const { return duration > kLongSoundSeconds ? kLongChunk : kShortChunk; }
};

struct OpenALManager::Output {
    ALCdevice* device = nullptr;
    LPALCDEVICEPAUSESOFT pause = nullptr;
    LPALCDEVICERESUMESOFT resume = nullptr;
    bool paused = false;
};

namespace {

// One mixing period of the current context's device: OpenAL marks a buffer
// processed only once a mix has passed its end.
std::chrono::milliseconds mixerLag(std::chrono::milliseconds unnamed) {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    ALCint refresh = 0;
    if (device) alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    // A loopback device names no period and reports an error for asking.
    if (device) alcGetError(device);
    if (refresh <= 0) return unnamed;
    return std::chrono::milliseconds(1000 / refresh + 1);
}

}  // namespace

OpenALManager::OpenALManager(std::chrono::milliseconds periodIfUnnamed)
    : scratch(kLongChunk), periodIfUnnamed(periodIfUnnamed), lag(periodIfUnnamed) {
    services().audioManager = this;
}

OpenALManager::~OpenALManager() {
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        while (!sounds.empty()) close(sounds.begin()->first);
    }
    if (services().audioManager == this) services().audioManager = nullptr;
}

void OpenALManager::init() {
    if (!alutInit(nullptr, nullptr)) debugLog("Failed");
    if (alGetError() != AL_NO_ERROR) {
        debugLog("Error occured");
        return;
    }
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    logPair("OpenAL Context Device Specifier is ", device ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr);
    logPair("OpenAL Renderer is ", alGetString(AL_RENDERER));
    logPair("OpenAL Version is ", alGetString(AL_VERSION));
    logPair("OpenAL Vendor is ", alGetString(AL_VENDOR));
    logPair("OpenAL Extensions supported are ", alGetString(AL_EXTENSIONS));
    std::lock_guard<std::recursive_mutex> guard(lock);
    lag = mixerLag(periodIfUnnamed);
    output.reset();
    // A device mixing silence still wakes its mixer every few milliseconds.
    if (device && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        if (pause && resume) output.reset(new Output{device, pause, resume});
    }
}

void OpenALManager::startSource(Sound& sound) {
    ALint queued = 0;
    alGetSourcei(sound.source, AL_BUFFERS_QUEUED, &queued);
    // A source with nothing queued stops at once: no need to wake the output for it.
    if (output && output->paused && queued > 0) {
        output->resume(output->device);
        output->paused = false;
    }
    alSourcePlay(sound.source);
    // Played from the start of its queue, or on from a pause: an earlier guess no longer holds.
    sound.frontEndMs = -1.0;
}

std::chrono::milliseconds OpenALManager::mixingPeriod() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return lag;
}

void OpenALManager::pauseOutputIfSilent() {
    if (!output || output->paused) return;
    for (const auto& entry : sounds) {
        ALint state = 0;
        alGetSourcei(entry.second->source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return;
    }
    output->pause(output->device);
    output->paused = true;
}

bool OpenALManager::outputPaused() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return output && output->paused;
}

OpenALManager::Sound* OpenALManager::find(int32_t id) {
    auto it = sounds.find(id);
    return it == sounds.end() ? nullptr : it->second.get();
}

float OpenALManager::valueOf(int32_t id, float (*read)(const Sound&)) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    return sound ? read(*sound) : 0.0f;
}

int32_t OpenALManager::open(String path) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::string name = path.c_str();
    std::FILE* file = fileOpenStream(std::move(path), "rb");
    if (!file) {
        logSoundProblem("Could not open Ogg file: ", name, "missing, unreadable or not a file");
        return 0;
    }
    auto sound = std::make_unique<Sound>();
    sound->path = name;
    if (int refused = ov_open_callbacks(file, &sound->stream, nullptr, 0, OV_CALLBACKS_DEFAULT); refused < 0) {
        logSoundProblem("Sound refused: ", name, vorbisProblem(refused));
        std::fclose(file);
        return 0;
    }
    vorbis_info* info = ov_info(&sound->stream, -1);
    if (!info) {
        logSoundProblem("Sound refused: ", name, "no stream information");
        ov_clear(&sound->stream);
        return 0;
    }
    sound->duration = static_cast<float>(ov_time_total(&sound->stream, -1));
    sound->format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    sound->rate = static_cast<ALsizei>(info->rate);

    alGenBuffers(2, sound->buffers);
    alGenSources(1, &sound->source);
    alSource3f(sound->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(sound->source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSource3f(sound->source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
    alSourcef(sound->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(sound->source, AL_SOURCE_RELATIVE, AL_TRUE);

    double now = wallClockMs();
    sound->startTime = now / 1000.0;
    sound->pauseStamp = now;
    sound->currentTimeStamp = now;
    sound->id = ++lastId;
    int32_t id = sound->id;
    sounds[id] = std::move(sound);
    scheduleChanged();
    return id;
}

bool OpenALManager::checkError(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!find(id)) return false;
    if (alGetError() == AL_NO_ERROR) return true;
    debugLog("OPENAL ERROR");
    // Closing (rather than forgetting) the sound frees its source, buffers and file.
    close(id);
    return false;
}

bool OpenALManager::isSourcePlaying(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    if (!sound) return false;
    ALint state = 0;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OpenALManager::fillBuffer(uint32_t buffer, int32_t id) {
    Sound* sound = find(id);
    if (!sound) return false;
    size_t chunk = sound->chunkSize();
    size_t filled = 0;
    int failedReads = 0;
    while (filled < chunk) {
        int section = 0;
        long got =
            ov_read(&sound->stream, scratch.data() + filled, static_cast<int>(chunk - filled), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            logSoundProblem("Sound read failed: ", sound->path, vorbisProblem(got));
            if (++failedReads >= kMaxFailedReads) break;
            continue;
        }
        failedReads = 0;
        filled += static_cast<size_t>(got);
    }
    if (filled == 0) return false;
    sound->lastFillFrames = static_cast<int64_t>(filled) / sound->bytesPerFrame();
    alBufferData(buffer, sound->format, scratch.data(), static_cast<ALsizei>(filled), sound->rate);
    if (chunk == kShortChunk && !checkError(id)) return false;
    return true;
}

bool OpenALManager::play(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!checkError(id)) return false;
    // Before the buffers are touched: a playing source keeps playing untouched.
    if (isSourcePlaying(id)) return false;
    Sound* sound = find(id);
    ALint state = 0;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    // OpenAL refuses to delete buffers still queued, and to unqueue from a paused source.
    if (state == AL_PAUSED) alSourceStop(sound->source);
    alSourcei(sound->source, AL_BUFFER, 0);
    sound->queuedFrames.clear();
    alDeleteBuffers(2, sound->buffers);
    if (!checkError(id)) return false;
    alGenBuffers(2, sound->buffers);
    if (!checkError(id)) return false;
    if (!fillBuffer(sound->buffers[0], id)) return false;
    const int64_t firstFrames = sound->lastFillFrames;
    // A sound that fits in one chunk plays from the first buffer alone.
    ALsizei queued = fillBuffer(sound->buffers[1], id) ? 2 : 1;
    if (!find(id)) return false;
    alSourceQueueBuffers(sound->source, queued, sound->buffers);
    sound->queuedFrames = {firstFrames};
    if (queued == 2) sound->queuedFrames.push_back(sound->lastFillFrames);
    startSource(*sound);
    sound->paused = false;
    scheduleChanged();
    return true;
}

void OpenALManager::pause(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    if (!sound) return;
    alSourcePause(sound->source);
    const double now = wallClockMs();
    // A paused sound's time stands where it was paused.
    if (!sound->paused) sound->setCurrentTime(liveTime(*sound, now), now);
    sound->paused = true;
    sound->pauseStamp = now;
    scheduleChanged();
}

void OpenALManager::resume(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    if (!sound || !sound->paused) return;
    startSource(*sound);
    sound->paused = false;
    double now = wallClockMs();
    double oldStart = sound->startTime;
    sound->startTime += (now - sound->pauseStamp) / 1000.0;
    sound->currentTimeStamp = now;
    scheduleChanged();
    std::string line = "old start: " + twoDecimals(oldStart) + " old offset: " + twoDecimals(sound->pauseStamp) +
                       " timer: " + twoDecimals(now) + "new start: " + twoDecimals(sound->startTime) +
                       " new offset: " + twoDecimals(sound->pauseStamp);
    debugLog(line.c_str());
}

void OpenALManager::stopSound(Sound& sound) {
    sound.stopped = true;
    alSourceStop(sound.source);
    ov_pcm_seek(&sound.stream, 0);
}

void OpenALManager::stop(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    if (!sound) return;
    stopSound(*sound);
    scheduleChanged();
}

void OpenALManager::setVolume(int32_t id, float gain) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    if (!sound) return;
    sound->gain = gain;
    // OpenAL rejects a negative gain with an error that would close the next sound checked.
    alSourcef(sound->source, AL_GAIN, gain >= 0.0f ? gain : 0.0f);
}

float OpenALManager::getVolume(int32_t id) {
    return valueOf(id, [](const Sound& sound) { return sound.gain; });
}

void OpenALManager::close(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = sounds.find(id);
    if (it == sounds.end()) return;
    Sound* sound = it->second.get();
    stopSound(*sound);
    if (sound->source != 0) {
        ALint queued = 0;
        alGetSourcei(sound->source, AL_BUFFERS_QUEUED, &queued);
        for (ALint i = 0; i < queued; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(sound->source, 1, &buffer);
        }
        alDeleteSources(1, &sound->source);
    }
    ov_clear(&sound->stream);
    alDeleteBuffers(2, sound->buffers);
    sounds.erase(it);
    // Whatever went wrong while tearing this sound down is not another sound's error.
    alGetError();
    scheduleChanged();
}

void OpenALManager::setLoop(int32_t id, bool loop) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (Sound* sound = find(id)) sound->loop = loop;
}

float OpenALManager::getDuration(int32_t id) {
    return valueOf(id, [](const Sound& sound) { return sound.duration; });
}

float OpenALManager::liveTime(const Sound& sound, double now) {
    if (sound.paused) return sound.currentTime;
    return sound.currentTime + static_cast<float>(std::max(0.0, now - sound.currentTimeStamp) / 1000.0);
}

float OpenALManager::getCurrentTime(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Sound* sound = find(id);
    return sound ? liveTime(*sound, wallClockMs()) : 0.0f;
}

void OpenALManager::resetCurrentTime(int32_t id) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (Sound* sound = find(id)) sound->setCurrentTime(0.0f, wallClockMs());
}

float OpenALManager::getLastAdvance(int32_t id) {
    return valueOf(id, [](const Sound& sound) { return sound.lastAdvance; });
}

float OpenALManager::getStartTime(int32_t id) {
    return valueOf(id, [](const Sound& sound) { return static_cast<float>(sound.startTime); });
}

bool OpenALManager::isPlaying(int32_t id) { return isSourcePlaying(id); }

bool OpenALManager::hasDevices() {
    if (!alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) return false;
    const ALCchar* devices = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (devices && devices[0] != '\0') return true;
    debugLog("None found.\n");
    return false;
}

void OpenALManager::updateSound(int32_t id, bool& refillResult) {
    Sound* sound = find(id);
    if (sound->paused) return;
    ALint processed = 0;
    ALint state = 0;
    alGetSourcei(sound->source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    float previous = sound->currentTime;

    if ((state == AL_STOPPED || state == AL_INITIAL) && !sound->stopped) {
        // The time as the clock has it, not as the last pass left it a buffer
        // ago: a source that has played its last buffer out is at its end,
        // not starved, and playing it again would repeat that buffer.
        if (sound->duration - liveTime(*sound, wallClockMs()) <= 0.1f) {
            close(id);
            return;
        }
        // Starved: the buffers ran dry before the refill came.
        startSource(*sound);
        return;
    }

    double now = wallClockMs();
    double time = now / 1000.0 - sound->startTime;
    if (time < 0.0) {
        std::string line = "time: " + twoDecimals(now) + " start: " + twoDecimals(sound->startTime);
        debugLog(line.c_str());
        debugLog("OH oh...");
        time = 0.0;
    }
    sound->setCurrentTime(static_cast<float>(time), now);

    for (ALint i = 0; i < processed; ++i) {
        if (sound->currentTime > sound->duration) {
            if (!sound->loop) {
                close(id);
                return;
            }
            sound->setCurrentTime(0.0f, now);
        }
        ALuint buffer = 0;
        alSourceUnqueueBuffers(sound->source, 1, &buffer);
        if (!checkError(id)) return;
        if (!sound->queuedFrames.empty()) sound->queuedFrames.pop_front();
        sound->frontEndMs = -1.0;
        bool filled = fillBuffer(buffer, id);
        if (!find(id)) return;
        refillResult = filled;
        if (!filled) {
            debugLog("OPENAL INACTIVE!");
            break;
        }
        alSourceQueueBuffers(sound->source, 1, &buffer);
        sound->queuedFrames.push_back(sound->lastFillFrames);
        if (!checkError(id)) return;
    }

    sound->lastAdvance = sound->currentTime - previous;
    if (sound->currentTime < 0.0f || sound->currentTime >= sound->duration) {
        std::string line = "time: " + twoDecimals(sound->currentTime) + " vs dur: " + twoDecimals(sound->duration);
        debugLog(line.c_str());
        close(id);
    }
}

bool OpenALManager::update() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The pass's own closes need no wake: its caller asks what is due next.
    updating = true;
    bool refillResult = true;
    // Sounds close while the pass runs, so walk a copy of the ids.
    std::vector<int32_t> ids;
    ids.reserve(sounds.size());
    for (const auto& entry : sounds) ids.push_back(entry.first);
    for (int32_t id : ids) {
        if (find(id)) updateSound(id, refillResult);
    }
    pauseOutputIfSilent();
    updating = false;
    return refillResult;
}

std::optional<std::chrono::milliseconds> OpenALManager::untilUpdateDue() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const double now = wallClockMs();
    std::optional<double> soonestMs;
    const auto due = [&soonestMs](double ms) { soonestMs = std::min(soonestMs.value_or(ms), ms); };
    // Most passes wait one mixing period more, for the mixer to have marked what it played.
    const double lagMs = static_cast<double>(lag.count());
    const auto dueMixed = [&due, lagMs](double ms) { due(std::max(0.0, ms) + lagMs); };
    for (const auto& entry : sounds) {
        Sound& sound = *entry.second;
        if (sound.paused) continue;
        ALint state = 0;
        alGetSourcei(sound.source, AL_SOURCE_STATE, &state);
        if ((state == AL_STOPPED || state == AL_INITIAL) && !sound.stopped) {
            dueMixed(static_cast<double>(kStalledRetry.count()));
            continue;
        }
        // The pass closes a sound once its time reaches its duration.
        dueMixed((sound.startTime + sound.duration) * 1000.0 - now);
        // A stopped source plays nothing: only its time matters.
        if (sound.stopped || sound.queuedFrames.empty()) continue;
        ALint processed = 0;
        ALint offset = 0;
        alGetSourcei(sound.source, AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(sound.source, AL_SAMPLE_OFFSET, &offset);
        // Once the first buffer has played out it is refilled while the
        // second one plays; a last buffer's end stops the source, which the
        // pass then restarts or closes.
        double frontEnd = now;
        if (processed == 0) {
            const int64_t left = std::max<int64_t>(0, sound.queuedFrames.front() - offset);
            const double guess = now + static_cast<double>(left) * 1000.0 / sound.rate;
            sound.frontEndMs = sound.frontEndMs < 0.0 ? guess : std::min(sound.frontEndMs, guess);
            frontEnd = sound.frontEndMs;
        }
        const double behindMs = sound.queuedFrames.size() > 1
                                    ? static_cast<double>(sound.queuedFrames[1]) * 1000.0 / sound.rate
                                    : std::numeric_limits<double>::infinity();
        // A second buffer too short to wait a whole period past the first's
        // end: the pass comes at that end and looks again until it is marked.
        if (behindMs >= 2.0 * lagMs + kRefillPollMs)
            dueMixed(frontEnd - now);
        else
            due(frontEnd > now ? frontEnd - now : kRefillPollMs);
    }
    if (!soonestMs) return std::nullopt;
    return std::chrono::milliseconds(static_cast<int64_t>(std::ceil(std::max(0.0, *soonestMs))));
}

void OpenALManager::setScheduleHook(std::function<void()> hook) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    scheduleHook = std::move(hook);
}

void OpenALManager::scheduleChanged() {
    if (scheduleHook && !updating) scheduleHook();
}

void OpenALManager::shutdown() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    while (!sounds.empty()) close(sounds.begin()->first);
    output.reset();
    // ALUT releases the context only while it is current, so it goes first;
    // it leaves no context current.
    alutExit();
    alcMakeContextCurrent(nullptr);
}

int32_t OpenALManager::openSoundCount() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return static_cast<int32_t>(sounds.size());
}

}  // namespace QV
