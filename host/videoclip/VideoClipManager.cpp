/*
 * Owns the clips and the worker threads that decode them ahead. Workers loop in work: pickClip
 * chooses a clip with a free slot, decodeOne fills that slot, and with nothing to pick they wait
 * on the condition variable. One mutex guards the clip list and the clips' queues, but is released
 * during the decoding itself, with the clip's busy flag keeping others off its stream. Changes
 * that can give workers something to do, or end a wait for them, notify the same variable.
 */
#include "host/videoclip/VideoClipManager.h"

#include <algorithm>

namespace QV::host::videoclip {

VideoClipManager::VideoClipManager(int32_t workerThreads, int32_t precachedFrames)
    : precache(precachedFrames > 0 ? precachedFrames : 1) {
    setWorkerThreadCount(workerThreads);
}

VideoClipManager::~VideoClipManager() {
    // Workers hold plain clip pointers while decoding unlocked, so they are joined before the
    // clips go.
    stopWorkers();
    clips.clear();
}

VideoClip* VideoClipManager::createClip(const std::string& path, OutputMode, int32_t precacheOverride, bool) {
    auto stream = std::make_unique<TheoraStream>();
    // Opening happens before the lock is taken, so slow file reading does not hold up the workers.
    if (!stream->open(path)) {
        std::lock_guard<std::mutex> guard(lock);
        error = path + ": " + stream->error();
        return nullptr;
    }
    const int32_t size = precacheOverride > 0 ? precacheOverride : precache;
    std::unique_ptr<VideoClip> clip(new VideoClip(*this, std::move(stream), size));
    VideoClip* made = clip.get();
    std::lock_guard<std::mutex> guard(lock);
    clips.push_back(std::move(clip));
    changed.notify_all();
    return made;
}

void VideoClipManager::destroyClip(VideoClip* clip) {
    // Declared outside the locked block so that the clip is destroyed after the lock is released.
    std::unique_ptr<VideoClip> doomed;
    {
        std::unique_lock<std::mutex> guard(lock);
        auto it = std::find_if(clips.begin(), clips.end(), [clip](const auto& c) { return c.get() == clip; });
        if (it == clips.end()) return;
        changed.wait(guard, [clip] { return !clip->busy; });
        doomed = std::move(*it);
        clips.erase(it);
        changed.notify_all();
    }
}

void VideoClipManager::update(double seconds) {
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& clip : clips)
        if (!clip->stopped) clip->clock += seconds;
}

void VideoClipManager::stopWorkers() {
    {
        // The flag is set under the lock so that a worker about to wait cannot miss it. Joining
        // happens without the lock, because workers need it to leave their loop.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        changed.notify_all();
    }
    for (std::thread& t : workers) t.join();
    workers.clear();
    std::lock_guard<std::mutex> guard(lock);
    stopping = false;
}

void VideoClipManager::setWorkerThreadCount(int32_t count) {
    stopWorkers();
    for (int32_t i = 0; i < count; ++i) workers.emplace_back([this] { work(); });
}

VideoClip* VideoClipManager::pickClip() {
    // The search starts at nextTurn and wraps. With three clips and nextTurn 2 it tries 2, 0, 1;
    // picking 0 sets nextTurn to 1. The remainder also covers a nextTurn left too large by a
    // destroyed clip.
    for (size_t i = 0; i < clips.size(); ++i) {
        VideoClip* c = clips[(nextTurn + i) % clips.size()].get();
        if (c->wantsDecoding()) {
            nextTurn = (nextTurn + i + 1) % clips.size();
            return c;
        }
    }
    return nullptr;
}

void VideoClipManager::decodeOne(std::unique_lock<std::mutex>& guard, VideoClip* clip) {
    // The search has no bound: it relies on wantsDecoding having found a free slot under this same
    // unbroken lock.
    size_t slot = 0;
    while (clip->slotStates[slot] != VideoClip::Slot::Free) ++slot;
    clip->slotStates[slot] = VideoClip::Slot::Decoding;
    clip->busy = true;
    VideoFrame& frame = clip->slots[slot];
    guard.unlock();
    // Only this worker touches the stream and this slot until busy is cleared.
    double time = 0.0;
    const bool decoded = clip->stream->decodeFrame(frame.rgb.data(), time);
    guard.lock();
    clip->busy = false;
    if (decoded) {
        frame.time = time;
        clip->slotStates[slot] = VideoClip::Slot::Ready;
        clip->ready.push_back(static_cast<int32_t>(slot));
    } else {
        clip->slotStates[slot] = VideoClip::Slot::Free;
        clip->streamEnded = true;
    }
    changed.notify_all();
}

void VideoClipManager::work() {
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        if (VideoClip* clip = pickClip()) {
            decodeOne(guard, clip);
        } else {
            // No predicate is needed, since the loop rechecks stopping and the clips after every
            // wake-up.
            changed.wait(guard);
        }
    }
}

bool VideoClipManager::idle() const {
    for (const auto& clip : clips)
        if (clip->busy || clip->wantsDecoding()) return false;
    return true;
}

bool VideoClipManager::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock);
    // Without workers nobody would finish the work, so the answer is given at once.
    if (workers.empty()) return idle();
    return changed.wait_for(guard, timeout, [this] { return idle(); });
}

}  // namespace QV::host::videoclip
