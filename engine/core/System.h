#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/RenderState.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Geometry.h"

namespace QV {

class Bitmap;
class EngineServices;
class System;
class TextureLoader;

// What the runtime needs of the application object that is its stage.
class StageApplication {
public:
    virtual ~StageApplication() = default;
    virtual DisplayObjectContainer* stageObject() = 0;
    // The whole game start-up; the runtime is ready to be asked things.
    virtual void init(System* runtime) = 0;
    virtual void shutdown() = 0;
    // Stops the stage's own animation before it is deleted.
    virtual void stopPlaying() {}
};
using ApplicationFactory = StageApplication* (*)();

// The frame's flags (`windowAlive`, `inputAllowed`, `frameStamp`) are in `services()`.
// Milliseconds since the last stage update; 0 while the engine clock is frozen.
float frameDeltaMs();

// The engine's runtime and platform interface: owns the stage, runs the
// frame, finds what lies under the pointer and turns input into events.
// The platform object derives from it and overrides the platform operations.
class System : public HandleSupported {
    // The engine services this runtime made (none when it runs where a set
    // is active already, as in a test); first made, last gone.
    std::unique_ptr<EngineServices> ownServices;

public:
    System();
    ~System() override;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    virtual void init();
    virtual void shutdown();
    virtual bool tick();
    virtual void render(DisplayObject* object, RenderState* state);
    virtual int32_t getDesignWidth() { return 0; }
    virtual int32_t getDesignHeight() { return 0; }
    virtual int32_t getFps() { return 0; }
    virtual bool setFullScreen(bool /*on*/) { return false; }
    virtual bool isFullScreen() { return false; }
    virtual bool canUseWindowSize(uint32_t /*width*/, uint32_t /*height*/) { return false; }
    virtual void pauseTimers() {}
    virtual void resumeTimers() {}
    virtual void setWindowTitle(String /*title*/) {}
    virtual void hitTest(DisplayObjectContainer* container, float x, float y, Array<Handle<DisplayObject>>& list);
    virtual void onMouseMove();
    virtual void onMouseUp();
    virtual void onMouseWheel(float delta);
    virtual void onMouseDown(bool pressed);
    virtual void onKey(int32_t keyCode);
    virtual void setCursor(String /*name*/) {}
    virtual bool isUnderPointer(DisplayObject* /*object*/) { return false; }
    virtual void clickAtPointer() {}
    virtual void refreshPointer() {}
    virtual bool supportsLargeTextures() { return false; }
    virtual void setReplayFile(String /*path*/) {}
    virtual void openUrl(String /*text*/) {}
    virtual void dumpHoverList() {}
    virtual bool hasDisplayMode(int32_t /*width*/, int32_t /*height*/) { return false; }
    virtual bool isPortrait() { return false; }
    virtual int32_t setWallpaper(const String& /*imagePath*/) { return 0; }
    virtual String showSaveDialog(const String& /*title*/, const String& /*defaultName*/, const String& /*filter*/) {
        return String("");
    }
    virtual bool copyFile(String /*source*/, String /*destination*/, bool /*overwrite*/) { return false; }
    virtual int32_t getPauseCount() { return 0; }

    // Dispatches enter-frame on the stage and updates it with frameDeltaMs.
    bool updateStage();

    void setApplicationFactory(ApplicationFactory factory) { applicationFactory = factory; }
    DisplayObjectContainer* getStage() const { return stage.get(); }
    StageApplication* getApplication() const { return stage.get() ? application : nullptr; }

    // Queues a left-button release that came while input was not allowed.
    void queueClick(float x, float y);
    // Replays each queued release as move, press and release at its own
    // position, each after a runtime tick of its own; a press that was acted
    // on already is not repeated, so one click is taken by what its press
    // found and never presses anything twice.
    void replayQueuedClicks();
    bool hasQueuedClicks() const { return !queuedClicks.empty(); }

    const Array<Handle<DisplayObject>>& getHoverList() const { return hoverList; }
    const Array<Handle<DisplayObject>>& getPressedList() const { return pressedList; }
    const Array<Handle<DisplayObject>>& getHitList() const { return hitList; }

    // The overlay texture of render flag 2, or null when it could not be loaded.
    Bitmap* getGlideBitmap() const { return glideBitmap; }
    const Array<TextureLoader*>& getTextureLoaders() const { return textureLoaders; }

protected:
    // The platform-independent behaviour the platform object's overrides use.
    bool pointerIsOver(DisplayObject* object) const;
    void synthesizeClick();
    void logHoverChains() const;
    int32_t runtimeFps() const { return fps; }

    Handle<DisplayObjectContainer> stage;
    StageApplication* application = nullptr;

private:
    // The hit test at the pointer into hitList, then the roll-out and roll-over passes.
    void findHovered();
    void rollOut();
    void rollOver();
    void countTick();
    void hitSearch(DisplayObjectContainer* container, float x, float y, Array<Handle<DisplayObject>>& list);
    void startTextureLoaders();
    void stopTextureLoaders();

    ApplicationFactory applicationFactory = nullptr;
    Array<Handle<DisplayObject>> hoverList;
    Array<Handle<DisplayObject>> pressedList;
    Array<Handle<DisplayObject>> hitList;
    struct QueuedClick {
        Point at;
        bool pressActed;
    };
    Array<QueuedClick> queuedClicks;
    // A press was acted on and its release has not come yet.
    bool pressAwaitingRelease = false;
    // Where the pointer was when hoverList was last brought up to date.
    Point hoveredAt{-1.0f, -1.0f};
    Array<TextureLoader*> textureLoaders;
    Bitmap* glideBitmap = nullptr;
    int32_t framesThisSecond = 0;
    int32_t fps = 0;
    int32_t secondStamp = 0;
    double lastFrameRateReport = 0.0;
    // Real milliseconds since start of the last accepted release; none after a replay reset.
    std::optional<uint32_t> lastMouseUpRaw;
};

// Forwarders for game code; each does nothing without a platform object.
bool copyFile(String source, String destination, bool failIfExists);
void setCursorByName(String name);
// Only a well-formed http(s) address (host::win::webAddressOf) reaches the
// platform, its surrounding white space dropped; anything else is logged and
// opens nothing.
void openUrl(String text);

}  // namespace QV
