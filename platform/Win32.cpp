/*
 * Joins the window, the runtime base and the managers into one running program. The constructor
 * opens the window and the render device; dispatchMessages then drains the window's queue into
 * windowProc, which turns messages into stage events and pointer calls, and tick runs one frame.
 * The shared flag windowAlive is set from createWindow's result and cleared by the first closing
 * message, after which tick answers false. Teardown has an order to keep: the audio thread stops
 * before its manager goes, and the render device is released before the window it presents to.
 */
#include "platform/Win32.h"

#include <cstdlib>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/FrameClock.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/Library.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/OpenALManager.h"
#include "engine/media/PhysicsManager.h"
#include "engine/media/PyroManager.h"
#include "host/HostLog.h"
#include "host/fs/PathLookup.h"
#include "host/win/Display.h"
#include "host/win/FileCopy.h"
#include "host/win/Shell.h"
#include "host/win/VideoSubsystem.h"
#include "host/win/VirtualKeys.h"
#include "host/win/Wallpaper.h"

namespace Win32System {

using namespace QV::host::win;
using QV::String;

namespace {

// The same size is written out in getDesignWidth and getDesignHeight and in the video viewport set
// by initApplication, so these change together.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
constexpr int kQuitExitCode = 18;

std::string filePath(const String& path) { return QV::host::resolvePath(QV::host::normalisePath(path.c_str())); }

}  // namespace

std::map<String, std::shared_ptr<const Cursor>>& cursorCache() {
    static std::map<String, std::shared_ptr<const Cursor>> cache;
    return cache;
}

Win32::Win32() {
    // The log sink comes first, so that host messages from opening the window already reach the
    // debug log.
    QV::host::setHostLogSink(&QV::debugLog);
    QV::services().windowAlive = createWindow();
    // Runs even when no window opened; presentSink then answers null.
    QV::createRenderDevice(this);
}

// Also serves a platform object that was never shut down. After shutdown the thread is already
// gone and the window check keeps it from being destroyed twice.
Win32::~Win32() {
    audioThread.reset();
    for (auto& manager : managers) manager.release();
    QV::releaseRenderDevice();
    if (window.isCreated()) window.destroy();
}

bool Win32::createWindow() {
    if (!window.create("", kDesignWidth, kDesignHeight)) return false;
    // Without a display the system falls back to a window nobody can see: only
    // take that when it was asked for (tests and headless runs).
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not asked for.
    if (VideoSubsystem::isHeadless() && !(requested && *requested)) {
        QV::debugLog("No display to open the window on (SDL_VIDEODRIVER=offscreen runs without one)");
        window.destroy();
        return false;
    }
    std::string opened = "Window opened: " + std::to_string(kDesignWidth) + " x " + std::to_string(kDesignHeight);
    if (const char* driver = VideoSubsystem::driverName()) opened += std::string(" (") + driver + ")";
    QV::debugLog(opened.c_str());
    // While this is false, windowProc sends no focus events to the stage and does not leave or
    // restore full screen on activation changes.
    activationReady = true;
    window.bringToFront();
    return true;
}

// An empty slot needs no test of its own, since dynamic_cast of a null pointer gives null.
QV::PyroManager* Win32::getPyroManager() const { return dynamic_cast<QV::PyroManager*>(managers[PARTICLES].get()); }

QV::host::d3d9::DeviceObjectOwner* Win32::particleDeviceAdaptor() {
    QV::PyroManager* particles = getPyroManager();
    return particles ? particles->deviceAdaptor() : nullptr;
}

QV::host::PresentSink* Win32::presentSink() { return window.isCreated() ? &window : nullptr; }

void Win32::shutdown() {
    QV::killAllTweens();
    System::shutdown();
    QV::Library::deleteAll();
    QV::clearAllTimeouts();
    // The audio thread first: an update in progress finishes before the manager goes.
    audioThread.reset();
    if (auto* audio = dynamic_cast<QV::OpenALManager*>(managers[AUDIO].get())) audio->shutdown();
    // Managers go in a fixed order: audio, particles, video, files, physics, fonts, images.
    for (ManagerSlot slot : {AUDIO, PARTICLES, VIDEO, FILES, PHYSICS, FONTS, IMAGES}) {
        // The cast succeeds only for the font manager, whose fonts are deleted while it still
        // exists. Likewise the loaded images go just before their manager, and only if there is
        // one.
        if (auto* fonts = dynamic_cast<QV::QvFontManager*>(managers[slot].get())) fonts->deleteAllFonts();
        if (slot == IMAGES && managers[slot].get()) QV::ImageLoader::deleteAll();
        managers[slot].deleteTarget();
    }
    // Nothing draws after this; the device's threads are joined.
    QV::releaseRenderDevice();
    if (fullScreenFlag) setFullScreen(false, false);
    if (window.isCreated()) window.destroy();
    activationReady = false;
}

bool Win32::tick() {
    if (!QV::services().windowAlive) return false;
    // When the device is not ready the frame is skipped but the main loop goes on. The frame clock
    // and the replay do not advance, so no recorded step is used up on a frame that was not run.
    if (!QV::checkRenderDevice()) {
        QV::services().frameStamp = QV::systemMilliseconds();
        return true;
    }
    if (QV::FrameClock::isInstalled()) QV::FrameClock::nextFrame();
    // Clicks queued by windowProc while input was not allowed are replayed in a begin and end pair
    // of their own, ahead of the regular frame.
    if (hasQueuedClicks()) {
        QV::beginFrame();
        QV::setProjection();
        replayQueuedClicks();
        QV::endFrame();
    }
    QV::beginFrame();
    QV::setProjection();
    // The replay steps before the stage, tweens and timeouts, so recorded input takes effect in
    // the frame it is fed to.
    replay.step(*this);
    updateStage();
    QV::services().frameStamp = QV::systemMilliseconds();
    System::tick();
    QV::updateTweens();
    QV::updateTimeouts();
    if (QV::services().physicsManager) QV::services().physicsManager->step();
    QV::endFrame();
    countPresentedFrame();
    return true;
}

void Win32::startAudioThread(QV::OpenALManager& manager) { audioThread = std::make_unique<QV::AudioThread>(manager, QV::services().windowAlive); }

// Publishes a plain count of frames about once a second, not divided by the exact time passed.
// With a stamp of 5000, a frame at 6000 only adds to the count; one at 6010 publishes it, restarts
// from zero and moves the stamp to 6010.
void Win32::countPresentedFrame() {
    ++presentedFrames;
    double now = QV::EngineClock::now();
    if (now - presentedSecondStamp > 1000.0) {
        presentedFps = presentedFrames;
        presentedFrames = 0;
        presentedSecondStamp = static_cast<int32_t>(now);
    }
}

// Messages posted while one is being handled, such as the quit message from windowProc, are
// drained by the same loop.
void Win32::dispatchMessages() {
    Message message;
    while (window.peekMessage(message)) windowProc(message);
}

// Without a stage the event is dropped. Callers pass an event from their own stack, so it exists
// only while it is being dispatched.
void Win32::dispatchOnStage(QV::Event* event) {
    if (QV::DisplayObjectContainer* s = getStage()) s->dispatchEvent(event);
}

// Most messages end in the window's default procedure even after the stage has had them; returning
// 0 early is how a key is kept from it.
int64_t Win32::windowProc(const Message& message) {
    // Closing (and SIGINT or SIGTERM, which arrive as quit) ends the program
    // also when no stage came up, which would otherwise run on with no way out.
    bool closing = message.id == kMsgDestroy || message.id == kMsgClose || message.id == kMsgQuit;
    // Only the first closing message gets in here. A close clears windowAlive, posts quit and then
    // destroys the window through the default procedure; the destroy and quit messages that follow
    // find the flag cleared and pass straight on, so quit is not posted again.
    if (closing && QV::services().windowAlive) {
        QV::services().windowAlive = false;
        activationReady = false;
        window.postQuitMessage(kQuitExitCode);
        return window.defaultProcedure(message);
    }
    if (!getStage() || !QV::services().windowAlive) return window.defaultProcedure(message);
    switch (message.id) {
        case kMsgActivate: {
            // The kind of activation is in the low 16 bits of wParam.
            uint32_t kind = static_cast<uint32_t>(message.wParam & 0xFFFF);
            bool activating = kind == kActivateActive || kind == kActivateClickActive;
            // Passes for a windowed program, or for full screen that was left temporarily and is
            // due back. An activation while full screen is still showing is ignored.
            if (activationReady && activating && !(fullScreenFlag && !restoreFullScreen)) {
                QV::Event focusIn(QV::EVENT_FOCUS_IN);
                dispatchOnStage(&focusIn);
                if (restoreFullScreen) {
                    // fullScreenFlag stayed true during the temporary leave, so without the
                    // temporary argument setFullScreen would return at once and change nothing.
                    if (fullScreenFlag) setFullScreen(true, true);
                    restoreFullScreen = false;
                }
            }
            return window.defaultProcedure(message);
        }
        case kMsgActivateApp: {
            bool deactivating = message.wParam == 0;
            // The last test stops a second focus-out while full screen is already left and waiting
            // to return.
            if (activationReady && deactivating && (!fullScreenFlag || !restoreFullScreen)) {
                QV::Event focusOut(QV::EVENT_FOCUS_OUT);
                dispatchOnStage(&focusOut);
                // Losing the focus in full screen minimises the window and sets restoreFullScreen
                // while fullScreenFlag stays true; the next activation sees both, goes back to
                // full screen and clears restoreFullScreen.
                if (!restoreFullScreen && fullScreenFlag) {
                    setFullScreen(false, true);
                    restoreFullScreen = true;
                }
            }
            return window.defaultProcedure(message);
        }
        case kMsgKeyDown:
        case kMsgSysKeyDown:
        case kMsgKeyUp:
        case kMsgSysKeyUp: {
            bool down = message.id == kMsgKeyDown || message.id == kMsgSysKeyDown;
            int32_t key = static_cast<int32_t>(message.wParam);
            // The text here is just the key code turned into a character; typed text arrives
            // separately, through kMsgChar.
            QV::KeyEvent event(down ? QV::EVENT_KEY_DOWN : QV::EVENT_KEY_UP, key,
                               String::fromCodePoint(static_cast<uint32_t>(key)),
                               unpackKeyData(message.lParam).alt ? 1 : 0);
            dispatchOnStage(&event);
            bool system = message.id == kMsgSysKeyDown || message.id == kMsgSysKeyUp;
            // The stage has already had the event; returning here only keeps these two system keys
            // from the default procedure.
            if (system && (key == kVkF10 || key == kVkF12)) return 0;
            return window.defaultProcedure(message);
        }
        case kMsgChar: {
            int32_t code = static_cast<int32_t>(message.wParam);
            QV::KeyEvent event(QV::EVENT_TEXT_INPUT, code, String::fromCodePoint(static_cast<uint32_t>(code)),
                               unpackKeyData(message.lParam).alt ? 1 : 0);
            dispatchOnStage(&event);
            return window.defaultProcedure(message);
        }
        case kMsgSysChar: {
            // The key is looked up by scan code because the character alone cannot tell the
            // numeric keypad's plus, minus and multiply from the same signs elsewhere on the
            // keyboard.
            uint32_t key = virtualKeyForScanCode(unpackKeyData(message.lParam).scanCode);
            if (key == kVkReturn || key == kVkMultiply || key == kVkAdd || key == kVkSubtract) return 0;
            return window.defaultProcedure(message);
        }
        case kMsgMouseMove:
            // onMouseMove takes no coordinates, so the position has to be stored before it is
            // called.
            QV::setPointerPosition(pointX(message.lParam), pointY(message.lParam));
            onMouseMove();
            return window.defaultProcedure(message);
        case kMsgLeftButtonDown:
            onMouseDown(true);
            return window.defaultProcedure(message);
        case kMsgLeftButtonUp:
            // The position is stored with the click because tick replays it later, when the
            // pointer may have moved. The normal mouse-up handling still follows.
            if (!QV::services().inputAllowed) {
                QV::Point p = QV::getPointerPosition();
                queueClick(p.x, p.y);
            }
            onMouseUp();
            return window.defaultProcedure(message);
        case kMsgRightButtonUp: {
            QV::Event rightUp(QV::EVENT_RIGHT_MOUSE_UP);
            dispatchOnStage(&rightUp);
            return window.defaultProcedure(message);
        }
        case kMsgMouseWheel:
            onMouseWheel(static_cast<float>(wheelDelta(message.wParam)));
            return window.defaultProcedure(message);
        default:
            return window.defaultProcedure(message);
    }
}

// fullScreenFlag records the mode the program is meant to be in, not what is on screen: a
// temporary leave minimises the window but keeps the flag, so isFullScreen still answers true.
// Only a lasting leave clears it. Each real switch, in or out, marks the device for a reset.
bool Win32::setFullScreen(bool full, bool temporary) {
    if (full) {
        if (fullScreenFlag && !temporary) return true;
        if (!window.setFullScreen(true)) return false;
        fullScreenFlag = true;
        QV::services().deviceResetPending = true;
        return true;
    }
    if (!fullScreenFlag) return true;
    window.setFullScreen(false);
    QV::services().deviceResetPending = true;
    window.centre();
    if (temporary) {
        window.minimize();
    } else {
        window.showNormal();
        fullScreenFlag = false;
    }
    return true;
}

// The size must be strictly smaller than both the screen and the work area, and also be a display
// mode. So 1024 x 768 is refused on a screen of exactly that size, even though the mode exists.
bool Win32::canUseWindowSize(uint32_t width, uint32_t height) {
    ScreenSize screen = screenSize();
    ScreenSize work = workAreaSize();
    // The limit is tested before the cast, since a negative one would turn into a huge unsigned
    // number. A limit of zero or less refuses every size.
    auto below = [](uint32_t v, int limit) { return limit > 0 && v < static_cast<uint32_t>(limit); };
    return below(width, screen.width) && below(width, work.width) && below(height, screen.height) &&
           below(height, work.height) &&
           hasDisplayMode(static_cast<int32_t>(width), static_cast<int32_t>(height));
}

bool Win32::hasDisplayMode(int32_t width, int32_t height) {
    return QV::host::win::hasDisplayMode(width, height, 32);
}

bool Win32::isPortrait() {
    ScreenSize screen = screenSize();
    return screen.width < screen.height;
}

bool Win32::supportsLargeTextures() {
    QV::host::d3d9::Device* device = QV::renderDevice();
    if (!device) return false;
    QV::host::d3d9::Caps caps = device->caps();
    // The smaller of the two limits must reach 2048, so 4096 x 2048 passes and 4096 x 1024 does
    // not.
    return std::min(caps.maxTextureWidth, caps.maxTextureHeight) > 2047;
}

void Win32::pauseTimers() { QV::EngineClock::pause(); }
void Win32::resumeTimers() { QV::EngineClock::resume(); }
int32_t Win32::getPauseCount() { return QV::EngineClock::pauseCount(); }

void Win32::setWindowTitle(String title) {
    // An empty title leaves the current one in place.
    if (title.isEmpty()) return;
    window.setTitle(title.c_str());
}

void Win32::setCursor(String name) {
    // "custom" hides the system cursor: the game draws its own pointer.
    if (name.equals("custom")) {
        currentCursor = nullptr;
        window.setCursor(nullptr);
        return;
    }
    auto& cache = cursorCache();
    // The key is the name as given, before filePath normalises it, so each spelling is loaded once
    // and two spellings of one file have separate entries.
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, Cursor::loadFromFileOrArrow(filePath(name))).first;
    currentCursor = it->second;
    window.setCursor(currentCursor);
}

void Win32::openUrl(String text) { shellOpenWebAddress(text.c_str()); }

bool Win32::copyFile(String source, String destination, bool overwrite) {
    // An empty path fails without a log line; a failed copy logs its error number.
    if (source.isEmpty() || destination.isEmpty()) return false;
    uint32_t error = QV::host::win::copyFile(filePath(source), filePath(destination), overwrite);
    if (error == kCopyOk) return true;
    String line("Copy Error: ");
    line.appendInt(static_cast<int32_t>(error));
    QV::debugLog(line.c_str());
    return false;
}

// Answers 0 for an empty path, 1 when the wallpaper was applied and -1 when applying failed.
// applyDesktopWallpaper is given no path, so the values must be stored before it is called.
int32_t Win32::setWallpaper(const String& imagePath) {
    if (imagePath.isEmpty()) return 0;
    WallpaperValues values;
    values.wallpaper = filePath(imagePath);
    storeWallpaperValues(values);
    return applyDesktopWallpaper() ? 1 : -1;
}

}  // namespace Win32System
