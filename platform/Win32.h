#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/InputReplay.h"
#include "engine/core/RenderDevice.h"
#include "engine/core/String.h"
#include "engine/core/System.h"
#include "engine/media/AudioThread.h"
#include "host/win/Cursor.h"
#include "host/win/Message.h"
#include "host/win/Window.h"

namespace QV {
class PyroManager;
}

namespace Win32System {

// The platform object: the one window, its message handling, full screen,
// the managers' handles and the desktop services, over the runtime base.
class Win32 : public QV::System, public QV::RenderDeviceHost {
public:
    // The managers the platform object holds, in the order they are released.
    enum ManagerSlot { PHYSICS, IMAGES, FONTS, VIDEO, FILES, AUDIO, PARTICLES, MANAGER_COUNT };

    Win32();
    ~Win32() override;

    void shutdown() override;
    // The whole frame; false ends the main loop.
    bool tick() override;
    int32_t getDesignWidth() override { return 1024; }
    int32_t getDesignHeight() override { return 768; }
    int32_t getFps() override { return presentedFps; }
    bool setFullScreen(bool full) override { return setFullScreen(full, false); }
    bool setFullScreen(bool full, bool temporary);
    bool isFullScreen() override { return fullScreenFlag; }
    bool canUseWindowSize(uint32_t width, uint32_t height) override;
    void pauseTimers() override;
    void resumeTimers() override;
    int32_t getPauseCount() override;
    void setWindowTitle(QV::String title) override;
    void setCursor(QV::String name) override;
    bool isUnderPointer(QV::DisplayObject* object) override { return pointerIsOver(object); }
    void clickAtPointer() override { synthesizeClick(); }
    void refreshPointer() override { onMouseMove(); }
    void dumpHoverList() override { logHoverChains(); }
    bool supportsLargeTextures() override;
    void setReplayFile(QV::String path) override { replay.setFile(std::move(path)); }
    void openUrl(QV::String text) override;
    bool hasDisplayMode(int32_t width, int32_t height) override;
    bool isPortrait() override;
    int32_t setWallpaper(const QV::String& imagePath) override;
    bool copyFile(QV::String source, QV::String destination, bool overwrite) override;

    // RenderDeviceHost: frames go to the window.
    QV::host::PresentSink* presentSink() override;
    QV::host::d3d9::DeviceObjectOwner* particleDeviceAdaptor() override;
    // The particle manager held by the platform object, or null.
    QV::PyroManager* getPyroManager() const;

    // Hands every pending window message to the window procedure.
    void dispatchMessages();
    int64_t windowProc(const QV::host::win::Message& message);

    QV::host::win::Window& getWindow() { return window; }
    void holdManager(ManagerSlot slot, QV::HandleSupported* manager) { managers[slot].assignFromManager(manager); }
    QV::HandleSupported* getManager(ManagerSlot slot) const { return managers[slot].get(); }
    const QV::String& getReplayPath() const { return replay.file(); }
    const QV::InputReplay& getReplay() const { return replay; }
    // The audio manager's streaming thread; stopped and joined before the manager is shut down.
    void startAudioThread(QV::OpenALManager& manager);
    bool hasAudioThread() const { return audioThread != nullptr; }

private:
    bool createWindow();
    void dispatchOnStage(QV::Event* event);
    void countPresentedFrame();

    QV::host::win::Window window;
    QV::Handle<QV::HandleSupported> managers[MANAGER_COUNT];
    bool activationReady = false;
    bool restoreFullScreen = false;
    bool fullScreenFlag = false;
    int32_t presentedFrames = 0;
    int32_t presentedFps = 0;
    int32_t presentedSecondStamp = 0;
    QV::InputReplay replay;
    std::shared_ptr<const QV::host::win::Cursor> currentCursor;
    // After the managers, so it stops before their handles go.
    std::unique_ptr<QV::AudioThread> audioThread;
};

// Names in this cache are never removed; a file that failed to load is the system arrow.
std::map<QV::String, std::shared_ptr<const QV::host::win::Cursor>>& cursorCache();

}  // namespace Win32System
