/*
 * Runs the runtime without a real window: TestPlatform answers or records its requests, and
 * FrameDriver owns the clock, platform and stage and steps them. Constructing the platform
 * registers the stage factory, so that has to come before init(). Pointer and button calls act at
 * once, while a release made with input off also waits in the click queue for a later frame.
 */
#include "tests/support/TestPlatform.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/PhysicsManager.h"
#include "host/fs/PathLookup.h"
#include "host/win/FileCopy.h"

namespace QV::test {

namespace {
// The factory is a plain function without arguments, so the stage reaches it through this pointer,
// set just around platform.init().
TestStage* pendingStage = nullptr;
StageApplication* makeStage() { return pendingStage; }
}  // namespace

TestPlatform::TestPlatform() { setApplicationFactory(&makeStage); }

void TestPlatform::pauseTimers() { EngineClock::pause(); }
void TestPlatform::resumeTimers() { EngineClock::resume(); }
int32_t TestPlatform::getPauseCount() { return EngineClock::pauseCount(); }

bool TestPlatform::copyFile(String source, String destination, bool overwrite) {
    // Recorded before any copying, so a failed copy is listed too, for example "a -> b
    // (overwrite)".
    copies.push_back(std::string(source.c_str()) + " -> " + destination.c_str() + (overwrite ? " (overwrite)" : ""));
    if (!realCopies) return true;
    auto path = [](const String& p) { return host::resolvePath(host::normalisePath(p.c_str())); };
    return host::win::copyFile(path(source), path(destination), overwrite) == host::win::kCopyOk;
}

FrameDriver::FrameDriver() {
    services().windowAlive = true;
    services().inputAllowed = false;
    stage = new TestStage;
    pendingStage = stage;
    platform.init();
    pendingStage = nullptr;
    services().frameStamp = systemMilliseconds();
}

FrameDriver::~FrameDriver() {
    killAllTweens();
    platform.shutdown();
    clearAllTimeouts();
}

void FrameDriver::frame(uint32_t ms) {
    clock.advance(ms);
    // Once the window is gone time still advances, but nothing else in the frame runs.
    if (!services().windowAlive) return;
    platform.replayQueuedClicks();
    replay.step(platform);
    platform.updateStage();
    services().frameStamp = systemMilliseconds();
    platform.tick();
    updateTweens();
    updateTimeouts();
    if (services().physicsManager) services().physicsManager->step();
}

void FrameDriver::movePointer(float x, float y) {
    setPointerPosition(x, y);
    platform.onMouseMove();
}

void FrameDriver::press() { platform.onMouseDown(true); }

void FrameDriver::release() {
    // The position is stored at release time, so moving the pointer before the queue is replayed
    // doesn't move the click.
    if (!services().inputAllowed) {
        Point p = getPointerPosition();
        platform.queueClick(p.x, p.y);
    }
    platform.onMouseUp();
}

}  // namespace QV::test
