#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/core/ActiveInstance.h"
#include "engine/core/Array.h"
#include "engine/core/PartStore.h"
#include "engine/core/String.h"

namespace QV {

class AudioManager;
class DragCursor;
class FileManager;
class Manager_TextField;
class Manager_Bitmap;
class ParticleEffectManager;
class PhysicsManager;
class System;
class VideoManager;
struct TextureRecord;

// Loads a ".qvfnt" font and registers it under a name; true on success.
using FontLoader = bool (*)(const String& path, const String& name);

namespace host::videoclip {
class VideoClipManager;
}

// The engine's managers and its engine-wide state, in one object that the
// runtime owns. While one lives it is the active set (a later one hides it
// until it goes); a runtime made where a set is active already (a test's)
// uses that one. The managers are owned by the platform object; here they
// are only found.
class EngineServices : public ActiveInstance<EngineServices> {
public:
    EngineServices() = default;

    // A piece of state of an engine file, made empty on first use and
    // released with the set, the last made first.
    // Any thread may ask.
    template <class T>
    T& part() {
        return parts.get<T>();
    }

    // The one platform object, the runtime, while it lives; else null.
    System* platform = nullptr;
    // The one file manager; `File` sets it when constructed. Test it before every call.
    FileManager* fileManager = nullptr;
    // The one image loader, or null.
    Manager_Bitmap* bitmapManager = nullptr;
    // The one text renderer, or null.
    Manager_TextField* textFieldManager = nullptr;
    // The font-loading function installed at start-up, or null.
    FontLoader fontLoader = nullptr;
    // The game's cursor, or null: then drags name nothing and are never cancelled.
    DragCursor* dragCursor = nullptr;
    VideoManager* videoManager = nullptr;
    ParticleEffectManager* particleManager = nullptr;
    PhysicsManager* physicsManager = nullptr;
    AudioManager* audioManager = nullptr;
    // The clip layer the video manager made, or null.
    host::videoclip::VideoClipManager* clipManager = nullptr;

    // Set after a display change; the next check resets the device.
    bool deviceResetPending = false;
    // A8R8G8B8 colour of every vertex drawn.
    uint32_t drawColor = 0xffffffffu;

    // The frame runs only while this is set; closing the window or quitting clears it.
    std::atomic<bool> windowAlive{true};
    // Set once per runtime tick; a press and a release each need it and clear it.
    bool inputAllowed = false;
    // System milliseconds at the last stage update.
    uint32_t frameStamp = 0;

    // Guards the queue of textures waiting for the loader threads and the
    // count of queued tasks not yet completed.
    std::mutex textureQueueLock;
    // Records whose lazy loader still has to run, first in, first out; each at most once.
    Array<TextureRecord*> textureTaskQueue;
    int32_t pendingTextureTasks = 0;
    // Loader threads started and not yet stopped; changed under textureQueueLock.
    std::atomic<int32_t> runningTextureLoaders{0};
    // Signalled under textureQueueLock when a task is queued and when a loader
    // is told to stop, so that idle loaders sleep until there is something to do.
    std::condition_variable textureTaskQueued;
    // Signalled under textureQueueLock when the last pending task is completed
    // and when a loader stops, for the main thread's wait.
    std::condition_variable textureTasksDone;

private:
    // Released before the set stops being the active one: a part's release
    // may use another part (a display object taking its delayed calls off).
    PartStore parts;
};

// The active set; a program that runs parts of the engine without a runtime
// (a tool, a benchmark) gets one standing set, made on first use.
EngineServices& services();

}  // namespace QV
