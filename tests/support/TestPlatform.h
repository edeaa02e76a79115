#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/InputReplay.h"
#include "engine/core/System.h"
#include "engine/display/DisplayObjectContainer.h"
#include "tests/support/FakeClock.h"

namespace QV::test {

// A stage for runtime tests: the application object, named "main".
class TestStage : public DisplayObjectContainer, public StageApplication {
public:
    TestStage() { name = "main"; }
    DisplayObjectContainer* stageObject() override { return this; }
    void init(System* runtime) override {
        this->runtime = runtime;
        ++initCalls;
    }
    void shutdown() override { ++shutdownCalls; }
    System* runtime = nullptr;
    int initCalls = 0;
    int shutdownCalls = 0;
};

// A leaf the pointer can land on; its screen rectangle is set by hand since
// nothing renders in these tests.
class TestTarget : public DisplayObject {
public:
    bool isPointerTarget() const override { return true; }
    void place(float x, float y, float width, float height) { screenRect = {x, y, width, height}; }
};

// A bitmap-like leaf whose pixels are opaque where the predicate says.
class TestPixelTarget : public TestTarget {
public:
    bool isBitmap() const override { return true; }
    bool hitTestPixel(float x, float y) override { return opaque && opaque(x, y); }
    std::function<bool(float, float)> opaque;
};

// The platform operations a test platform answers like the real one, and
// records what the runtime asked of it.
class TestPlatform : public System {
public:
    TestPlatform();
    int32_t getDesignWidth() override { return 1024; }
    int32_t getDesignHeight() override { return 768; }
    void pauseTimers() override;
    void resumeTimers() override;
    int32_t getPauseCount() override;
    bool isUnderPointer(DisplayObject* object) override { return pointerIsOver(object); }
    void clickAtPointer() override { synthesizeClick(); }
    void refreshPointer() override { onMouseMove(); }
    void dumpHoverList() override { logHoverChains(); }
    void setCursor(String name) override { cursors.emplace_back(name.c_str()); }
    void openUrl(String text) override { urls.emplace_back(text.c_str()); }
    bool copyFile(String source, String destination, bool overwrite) override;

    std::vector<std::string> cursors;
    std::vector<std::string> urls;
    std::vector<std::string> copies;
    // Copies are made on disk as the platform object makes them, not only recorded.
    bool realCopies = false;
};

// Owns a fake clock, a test platform and its stage, and steps the frame in
// the platform's order: queued clicks, the replay step, stage update, runtime
// tick, tweens, at most one delayed call, the physics step.
class FrameDriver {
public:
    FrameDriver();
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    // Advances the clock by ms, then runs one frame.
    void frame(uint32_t ms = 33);
    void movePointer(float x, float y);
    // A press and release as the window procedure delivers them: acted on
    // when input is allowed, the release queued otherwise.
    void press();
    void release();
    void click() {
        press();
        release();
    }

    FakeClock clock;
    TestPlatform platform;
    TestStage* stage = nullptr;
    // Does nothing until it is given a file.
    InputReplay replay;
};

}  // namespace QV::test
