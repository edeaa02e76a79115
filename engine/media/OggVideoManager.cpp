/*
 * Plays video clips by pairing each decoder clip with a device texture in a record looked up by
 * id. Opening takes a hold on the engine clock, and that hold ends exactly once: when the first
 * draw call finds enough decoded frames, or at close or shutdown if that never happened. Playback
 * has no timer of its own, so a clip moves on only when updateAndDraw is called for its video. The
 * records point into the clip library, so they have to be released before the library goes.
 */
#include "engine/media/OggVideoManager.h"

#include <string>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/display/Event.h"
#include "engine/display/Video.h"
#include "host/videoclip/VideoClipManager.h"

namespace QV {

namespace {

using host::videoclip::VideoClipManager;

// Shared by all managers. Set both functions or neither, and change them only while no clip is
// loading, or a pause and its resume would reach different clocks.
VideoTimerHold timerHold;

void pauseEngineClock() {
    if (timerHold.pause) {
        timerHold.pause();
    } else {
        EngineClock::pause();
    }
}

void resumeEngineClock() {
    if (timerHold.resume) {
        timerHold.resume();
    } else {
        EngineClock::resume();
    }
}

}  // namespace

void setVideoTimerHold(VideoTimerHold hold) { timerHold = hold; }

OggVideoManager::OggVideoManager(int32_t workerThreads, int32_t precachedFrames)
    : library(std::make_unique<VideoClipManager>(workerThreads, precachedFrames)) {
    services().clipManager = library.get();
    services().videoManager = this;
}

OggVideoManager::~OggVideoManager() {
    shutdown();
    if (services().videoManager == this) services().videoManager = nullptr;
}

int32_t openVideo(String name) { return services().videoManager ? services().videoManager->open(std::move(name)) : 0; }

int32_t OggVideoManager::open(String name) {
    if (!library) {
        debugLog(String("Unable to open video, no clip layer: ").concat(name).c_str());
        return 0;
    }
    auto* clip = library->createClip(name.c_str(), host::videoclip::OutputMode::Rgb);
    if (!clip) {
        debugLog(("Unable to open video: " + library->lastError()).c_str());
        return 0;
    }
    // Three bytes per pixel, so 640 by 480 takes 921600. The texture holds black until the first
    // decoded frame is copied in.
    const std::vector<uint8_t> black(size_t(clip->width()) * size_t(clip->height()) * 3, 0);
    auto record = std::make_unique<ClipRecord>();
    record->clip = clip;
    record->texture = createDeviceTexture(clip->width(), clip->height(), PIXELS_RGB, black.data());
    record->lastTime = EngineClock::now();
    // Ids start at 1, which leaves 0 free to mean failure.
    const int32_t id = ++lastId;
    clips[id] = std::move(record);
    // Comes after every failing return, so a refused clip leaves no pause behind.
    pauseEngineClock();
    debugLog("Starting loading");
    return id;
}

// True from open on, even while the clip is still loading, and false once completion has been
// signalled; hasStarted tells loading from running.
bool OggVideoManager::isPlaying(int32_t clipId) {
    auto it = clips.find(clipId);
    return it != clips.end() && it->second->playing;
}

bool OggVideoManager::hasStarted(int32_t clipId) {
    auto it = clips.find(clipId);
    return it != clips.end() && it->second->started;
}

int32_t OggVideoManager::textureOf(int32_t clipId) const {
    auto it = clips.find(clipId);
    return it == clips.end() ? 0 : it->second->texture;
}

void OggVideoManager::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    viewX = x;
    viewY = y;
    viewWidth = width;
    viewHeight = height;
}

void drawTexturedQuad(float x, float y, float width, float height, float u, float v, float du, float dv) {
    // Corners run round the edge, and the texture pairs below must keep the same order.
    const float points[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    const float uv[8] = {u, v, u + du, v, u + du, v + dv, u, v + dv};
    drawPrimitive(PRIMITIVE_QUAD, points, 0, uv, nullptr);
}

void OggVideoManager::updateAndDraw(Video* video) {
    if (!video) return;
    auto it = clips.find(video->clipId);
    if (it == clips.end()) return;
    ClipRecord& r = *it->second;
    host::videoclip::VideoClip* clip = r.clip;
    setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Without a usable texture the stage is emptied, so the quad cannot pick up one bound earlier.
    if (r.texture == 0 || !bindDeviceTexture(r.texture, 0)) clearStageTexture(0);

    int32_t shown = 0;
    if (r.playing) {
        const int32_t ready = clip->readyFrameCount();
        const int32_t queued = clip->queuedFrameCount();
        // Read before this call takes a frame, and left at 0 once playing is false, so a completed
        // clip is no longer drawn.
        shown = clip->shownFrameCount();
        if (!r.started) {
            // A clip shorter than the queue starts once all of it is decoded,
            // so it cannot hold the clock paused for good.
            if (ready >= clip->precachedFrameCount() || clip->endOfStream()) {
                debugLog("resumed timers");
                resumeEngineClock();
                r.started = true;
                // Restarts the measure, so the first step does not reach back to open.
                r.lastTime = EngineClock::now();
            }
        } else if (ready > 0 || queued > 0) {
            const double now = EngineClock::now();
            // Milliseconds to seconds: 40 ms since the last step gives 0.04. Calls that find no
            // frames leave lastTime alone, so the next step covers the whole gap.
            const double step = (now - r.lastTime) / 1000.0;
            r.lastTime = now;
            library->update(step);
            // At most one frame is taken per call, and its pixels are copied before it is popped.
            if (const host::videoclip::VideoFrame* frame = clip->nextFrame()) {
                updateDeviceTexture(r.texture, clip->width(), clip->height(), frame->rgb.data());
                clip->popFrame();
            }
        }
    }

    if (!r.started || shown < 1) return;
    // Texel centres sit half a texel in from the corners under the device's pixel-centre rule.
    const float w = static_cast<float>(clip->width()), h = static_cast<float>(clip->height());
    drawTexturedQuad(static_cast<float>(viewX), static_cast<float>(viewY), static_cast<float>(viewWidth),
                     static_cast<float>(viewHeight), 0.5f / w, 0.5f / h, 1.0f, 1.0f);
    clearStageTexture(0);
    // A 30-second clip completes once its position passes 29. A clip with no positive duration
    // never completes here and stays playing until closed.
    if (r.playing && clip->duration() > 0.0 && clip->duration() - clip->timePosition() < 1.0) {
        r.playing = false;
        // The listener may close the clip: nothing of the record is used after this.
        Event finished(EVENT_COMPLETE, video);
        video->dispatchEvent(&finished);
    }
}

void OggVideoManager::release(ClipRecord& record) {
    record.clip->stop();
    library->destroyClip(record.clip);
    record.clip = nullptr;
    // Unbinds the stage before the texture that may be on it is released.
    clearStageTexture(0);
    if (record.texture) releaseDeviceTexture(record.texture);
    record.texture = 0;
}

void OggVideoManager::close(int32_t clipId) {
    // Runs before the lookup, so even an unknown id restores the default viewport.
    setViewport(0, 0, 1024, 768);
    auto it = clips.find(clipId);
    if (it == clips.end()) return;
    std::unique_ptr<ClipRecord> record = std::move(it->second);
    clips.erase(it);
    // The pause taken at open ends here when the clip never got to start.
    if (!record->started) resumeEngineClock();
    release(*record);
}

// May run twice, explicitly and then from the destructor: the second pass finds no clips and a
// null library. Afterwards open only logs and returns 0.
void OggVideoManager::shutdown() {
    for (auto& [id, record] : clips) {
        record->playing = false;
        if (!record->started) resumeEngineClock();
        release(*record);
    }
    clips.clear();
    lastId = 0;
    if (library) library->setWorkerThreadCount(0);
    library.reset();
    services().clipManager = nullptr;
}

}  // namespace QV
