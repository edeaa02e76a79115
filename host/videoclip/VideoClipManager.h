#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/videoclip/VideoClip.h"

namespace QV::host::videoclip {

// What a clip's frames are converted to; RGB is the only output.
enum class OutputMode { Rgb };

// The clip layer: Ogg Theora clips opened by file name, decoded ahead on
// worker threads of the manager's own, advanced by elapsed time. Clips of
// fewer frames than the queue holds are decoded to their end; no clip is
// decoded once its queue is full.
class VideoClipManager {
public:
    VideoClipManager(int32_t workerThreads, int32_t precachedFrames);
    // Stops the workers and destroys the clips still open.
    ~VideoClipManager();
    VideoClipManager(const VideoClipManager&) = delete;
    VideoClipManager& operator=(const VideoClipManager&) = delete;

    // A clip of the file, or null with the reason in lastError(). A
    // precache override above 0 replaces the manager's queue size; the
    // power-of-two stride is not offered (rows are always packed).
    VideoClip* createClip(const std::string& path, OutputMode mode, int32_t precacheOverride = 0,
                          bool powerOfTwoStride = false);
    // Waits until no worker is decoding the clip, then frees it.
    void destroyClip(VideoClip* clip);
    const std::string& lastError() const { return error; }

    // Advances the clock of every clip that is not stopped.
    void update(double seconds);

    // Stops and joins the workers, then starts this many (0: nothing is decoded).
    void setWorkerThreadCount(int32_t count);
    int32_t workerThreadCount() const { return static_cast<int32_t>(workers.size()); }
    int32_t defaultPrecachedFrames() const { return precache; }

    // Waits until the workers have nothing left to decode: every clip's
    // queue is full, ended or stopped. False when that takes longer than the
    // timeout (or no worker runs while there is work).
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    friend class VideoClip;
    void work();
    // Under the lock: the next clip a worker can decode, taking turns.
    VideoClip* pickClip();
    void decodeOne(std::unique_lock<std::mutex>& lock, VideoClip* clip);
    bool idle() const;
    void stopWorkers();

    int32_t precache;
    std::string error;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<VideoClip>> clips;
    size_t nextTurn = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace QV::host::videoclip
