#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/media/VideoManager.h"

namespace QV {

namespace host::videoclip {
class VideoClip;
class VideoClipManager;
}  // namespace host::videoclip

// The video manager over the clip layer: a clip opened by name decodes ahead
// while the engine clock is paused; once its queue is full (or the whole of
// a shorter clip is decoded) the clock resumes and the clip advances by
// engine-clock steps, each due frame copied into the clip's texture and
// drawn over the viewport. Event 2 goes to the video once less than one
// second is left. Main thread only.
class OggVideoManager : public VideoManager, public HandleSupported {
public:
    // Becomes the one `videoManager` and makes the clip layer with these
    // workers and frames decoded ahead per clip.
    explicit OggVideoManager(int32_t workerThreads = 1, int32_t precachedFrames = 32);
    // Shuts down and stops being the manager.
    ~OggVideoManager() override;
    OggVideoManager(const OggVideoManager&) = delete;
    OggVideoManager& operator=(const OggVideoManager&) = delete;

    // 0, logged, with the engine clock left running when the file cannot be played.
    int32_t open(String name) override;
    bool isPlaying(int32_t clipId) override;
    void updateAndDraw(Video* video) override;
    void close(int32_t clipId) override;
    bool hasStarted(int32_t clipId) override;
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // Closes every clip, releasing their textures, and deletes the clip layer.
    void shutdown();

    // Open clips; for tests and diagnostics.
    size_t clipCount() const { return clips.size(); }
    // The clip's device texture, 0 for an unknown id.
    int32_t textureOf(int32_t clipId) const;

private:
    struct ClipRecord {
        host::videoclip::VideoClip* clip = nullptr;
        int32_t texture = 0;
        double lastTime = 0.0;
        bool playing = true;
        bool started = false;
    };
    void release(ClipRecord& record);

    int32_t viewX = 0, viewY = 0, viewWidth = 1024, viewHeight = 768;
    std::map<int32_t, std::unique_ptr<ClipRecord>> clips;
    int32_t lastId = 0;
    std::unique_ptr<host::videoclip::VideoClipManager> library;
};

// How a loading clip holds the engine's timers: the platform's pause and
// resume, which the runtime installs when it is made (the media lie beneath
// it and cannot ask it); the engine clock's own until then.
struct VideoTimerHold {
    void (*pause)() = nullptr;
    void (*resume)() = nullptr;
};
void setVideoTimerHold(VideoTimerHold hold);

// open of the one video manager; 0 without one.
int32_t openVideo(String name);

// One quad from (x, y) to (x + width, y + height) with texture coordinates
// (u, v) to (u + du, v + dv), through the back end's primitive drawing.
void drawTexturedQuad(float x, float y, float width, float height, float u, float v, float du, float dv);

}  // namespace QV
