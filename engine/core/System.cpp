/*
 * Runs the application's stage: loads its textures, renders it, and turns pointer and key input
 * into events on display objects. Each tick draws, then rebuilds hitList, the topmost objects
 * under the pointer, and from it updates hoverList, which adds their ancestors. Presses go to
 * hoverList and are remembered in pressedList, which decides who receives the click on release. A
 * press or release uses up inputAllowed until the next tick restores it. Handlers may delete
 * objects or change these lists while events are being sent, so the loops work through handles and
 * check again after each dispatch.
 */
#include "engine/core/System.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/DisplayListRenderer.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/InputRecording.h"
#include "engine/core/TextureLoader.h"
#include "engine/core/TextureLoading.h"
#include "engine/core/VisibleTextures.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/PointerPosition.h"
#include "engine/display/Stage.h"
#include "engine/media/OggVideoManager.h"
#include "engine/media/SurveyTracker.h"
#include "host/win/Shell.h"

namespace QV {

namespace {

constexpr uint32_t kReleaseFilterMs = 200;
constexpr int32_t kTextureLoaderThreads = 3;
constexpr const char* kGlideImage = "data//images//glide.png";

int32_t pointerX() { return static_cast<int32_t>(getPointerPosition().x); }
int32_t pointerY() { return static_cast<int32_t>(getPointerPosition().y); }

// An event sent without a position carries 0, 0.
void dispatchMouse(DisplayObject* on, int32_t type, bool withPosition) {
    MouseEvent e(type, on, withPosition ? pointerX() : 0, withPosition ? pointerY() : 0);
    on->dispatchEvent(&e);
}

// The live object at index i of a list, dropping dead entries on the way; null past the end.
DisplayObject* liveEntryAt(Array<Handle<DisplayObject>>& list, int32_t i) {
    // Removing an entry moves the next one to i, so the index stays put until a live object turns
    // up there.
    while (i < list.count()) {
        if (DisplayObject* object = list[i].get()) return object;
        list.removeAt(i);
    }
    return nullptr;
}

bool hitByMode(DisplayObject* object, const Point& p) {
    return object->hitTestMode == 1 ? DisplayObject::hitTestPixels(object) : object->hitTestRect(p.x, p.y);
}

// What the layers beneath the runtime ask of it, installed when it is made.
DisplayObjectContainer* runningStage() { return services().platform ? services().platform->getStage() : nullptr; }

// The platform's timers when there is a platform; the clock itself otherwise.
void pausePlatformTimers() {
    if (services().platform) {
        services().platform->pauseTimers();
    } else {
        EngineClock::pause();
    }
}

void resumePlatformTimers() {
    if (services().platform) {
        services().platform->resumeTimers();
    } else {
        EngineClock::resume();
    }
}

}  // namespace

float frameDeltaMs() {
    // While the clock is frozen no time passes for the stage.
    if (EngineClock::isFrozen()) return 0.0f;
    return static_cast<float>(static_cast<uint32_t>(systemMilliseconds() - services().frameStamp));
}

System::System() {
    // Comes first because the lines below already need services; a set that is active already is
    // shared, not replaced.
    if (!EngineServices::active()) ownServices = std::make_unique<EngineServices>();
    services().platform = this;
    setStageLookup(&runningStage);
    setVideoTimerHold({&pausePlatformTimers, &resumePlatformTimers});
}

System::~System() {
    stopTextureLoaders();
    delete glideBitmap;
    // Another System may have registered itself since; its entry is left alone.
    if (services().platform == this) services().platform = nullptr;
}

void System::init() {
    framesThisSecond = 0;
    fps = 0;
    lastFrameRateReport = 0.0;
    {
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        services().pendingTextureTasks = 0;
    }
    nameRecordingFile();
    if (!glideBitmap) {
        DisplayObject* glide = loadBitmap(kGlideImage);
        glideBitmap = dynamic_cast<Bitmap*>(glide);
        // Nothing else keeps a loaded object that isn't a Bitmap, so it is freed here.
        if (glide && !glideBitmap) delete glide;
    }
    debugLog("initializing app");
    secondStamp = static_cast<int32_t>(EngineClock::now());
    // Keeps the pointer off the stage's visible area until a real position arrives.
    setPointerPosition(-1.0f, -1.0f);
    application = applicationFactory ? applicationFactory() : nullptr;
    stage = application ? application->stageObject() : nullptr;
    // Without an application there is no stage, and the loader threads are never started.
    if (!stage.get()) {
        debugLog("ERROR: no application object to run");
        return;
    }
    application->init(this);
    // The stage is looked up again because the application's init has run in between.
    if (DisplayObjectContainer* s = stage.get()) {
        Event ready(EVENT_STAGE_READY);
        s->dispatchEvent(&ready);
    }
    startTextureLoaders();
}

void System::startTextureLoaders() {
    // Loaders already running are kept, so a second init adds no threads.
    if (!textureLoaders.empty()) return;
    for (int32_t i = 0; i < kTextureLoaderThreads; ++i) {
        auto* loader = new TextureLoader();
        textureLoaders.push(loader);
        loader->runArgument = 0;
        loader->start();
    }
}

// Each loader is stopped before it is deleted, and the queue is emptied only once no loader is
// left to take from it.
void System::stopTextureLoaders() {
    while (!textureLoaders.empty()) {
        TextureLoader* loader = textureLoaders[0];
        loader->stop();
        delete loader;
        textureLoaders.removeAt(0);
    }
    // What was still queued is decoded on first draw, if anything draws again.
    discardTextureTasks();
}

// The stage hears of its removal while it is still whole, then the application shuts down and
// pending deletions run. Only after that is the stage itself detached and queued for deletion,
// which the last flush carries out. With no stage both blocks are skipped, so application is not
// touched.
void System::shutdown() {
    stopTextureLoaders();
    delete glideBitmap;
    glideBitmap = nullptr;
    if (DisplayObjectContainer* s = stage.get()) {
        Event removed(EVENT_REMOVED);
        s->dispatchEvent(&removed);
        application->shutdown();
    }
    flushDeletions();
    if (DisplayObjectContainer* s = stage.get()) {
        application->stopPlaying();
        s->removeFromParent();
        deleteLater(s);
    }
    stage.release();
    application = nullptr;
    flushDeletions();
}

// False means the window is gone; a missing stage is no reason to stop.
bool System::updateStage() {
    if (!services().windowAlive) return false;
    DisplayObjectContainer* s = stage.get();
    if (!s) return true;
    Event enterFrame(EVENT_ENTER_FRAME);
    s->dispatchEvent(&enterFrame);
    s->update(frameDeltaMs());
    return true;
}

bool System::tick() {
    if (!services().windowAlive) return false;
    {
        // The lock covers the queueing only and is given up before the wait, so that other threads
        // can take it.
        std::lock_guard<std::mutex> lock(services().textureQueueLock);
        queueTextures(stage.get());
    }
    waitForTextureTasks();
    if (DisplayObjectContainer* s = stage.get()) {
        RenderState state;
        render(s, &state);
    }
    // Emptied before deletions run and filled again after them, so hover handling starts from
    // objects that survived.
    hitList.clear();
    flushDeletions();
    findHovered();
    services().inputAllowed = true;
    countTick();
    return true;
}

void System::findHovered() {
    Point p = getPointerPosition();
    // Remembered so that onMouseDown can tell whether the pointer has moved since this search.
    hoveredAt = p;
    if (DisplayObjectContainer* s = stage.get()) hitTest(s, p.x, p.y, hitList);
    rollOut();
    rollOver();
}

void System::render(DisplayObject* object, RenderState* state) { renderDisplayObject(*this, object, state); }

void System::countTick() {
    ++framesThisSecond;
    double now = EngineClock::now();
    // Counts ticks over slightly more than a second: 61 ticks before the limit is passed give an
    // fps of 61. A report is added at most once in 15 seconds.
    if (now - secondStamp > 1000.0) {
        fps = framesThisSecond;
        framesThisSecond = 0;
        secondStamp = static_cast<int32_t>(now);
        if (now - lastFrameRateReport > 15000.0) {
            lastFrameRateReport = now;
            // Kept whatever the survey switch says; only the upload depends on it.
            SurveyTracker::addItem(
                std::make_unique<SurveyTracker::SurveyTrackerItem_FrameRate>(static_cast<int32_t>(now), fps));
        }
    }
}

// An object also counts as under the pointer when one of its descendants is in hitList.
bool System::pointerIsOver(DisplayObject* object) const {
    if (!object) return false;
    for (const Handle<DisplayObject>& h : hitList)
        for (DisplayObject* o = h.get(); o; o = o->getParent())
            if (o == object) return true;
    return false;
}

void System::rollOut() {
    for (int32_t i = 0; DisplayObject* object = liveEntryAt(hoverList, i);) {
        if (pointerIsOver(object)) {
            ++i;
            continue;
        }
        // Taken off before the event goes out, so the handler sees a list without it; the next
        // entry has then moved to i.
        hoverList.removeAt(i);
        dispatchMouse(object, EVENT_ROLL_OUT, false);
    }
}

void System::rollOver() {
    for (int32_t i = 0; DisplayObject* object = liveEntryAt(hitList, i);) {
        for (DisplayObject* o = object; o; o = o->getParent()) {
            // Goes on to the parent instead of stopping, since an ancestor may still need its own
            // roll-over.
            if (hoverList.contains(Handle<DisplayObject>(o))) continue;
            if (o->hitTestMode == 1 && !DisplayObject::hitTestPixels(o)) continue;
            dispatchMouse(o, EVENT_ROLL_OVER, false);
            hoverList.push(Handle<DisplayObject>(o));
        }
        ++i;
    }
}

void System::hitTest(DisplayObjectContainer* container, float x, float y, Array<Handle<DisplayObject>>& list) {
    hitSearch(container, x, y, list);
}

// Finds the topmost target among a container's direct children, after nested containers have added
// theirs to the same list, then settles it against that list. Children that are hidden or closed
// to the mouse are skipped with everything below them.
void System::hitSearch(DisplayObjectContainer* container, float x, float y, Array<Handle<DisplayObject>>& list) {
    DisplayObjectContainer* s = stage.get();
    if (!container || !s || !s->visible || !s->mouseEnabled) return;
    DisplayObject* best = nullptr;
    for (int32_t i = 0; i < container->children.count(); ++i) {
        DisplayObject* child = container->children[i].get();
        if (!child || !child->mouseEnabled || !child->visible) continue;
        if (child->isPointerTarget()) {
            bool hit;
            if (child->hitTestMode == 1) {
                hit = DisplayObject::hitTestPixels(child);
                // A child with a solid pixel here displaces an earlier candidate that is
                // transparent at this point, whichever is drawn on top.
                if (hit && best && !DisplayObject::hitTestPixels(best)) best = nullptr;
            } else {
                hit = child->hitTestRect(x, y);
            }
            if (hit) best = DisplayObject::topmostOf(best, child);
        }
        if (DisplayObjectContainer* sub = child->asContainer()) hitSearch(sub, x, y, list);
    }
    if (!best) return;
    for (const Handle<DisplayObject>& h : list) {
        DisplayObject* entry = h.get();
        // Only entries drawn above best can keep it out.
        if (!entry || entry == best || DisplayObject::topmostOf(entry, best) != entry) continue;
        // Drawn below an entry: kept out, unless it is a per-pixel candidate that is transparent here.
        if (best->hitTestMode == 1 && !DisplayObject::hitTestPixels(best)) break;
        return;
    }
    list.push(Handle<DisplayObject>(best));
    // Entries that best is drawn over are dropped; the index moves on only when an entry stays.
    for (int32_t i = 0; i < list.count();) {
        DisplayObject* entry = list[i].get();
        if (entry && entry != best && DisplayObject::topmostOf(best, entry) == best)
            list.removeAt(i);
        else
            ++i;
    }
}

void System::onMouseDown(bool pressed) {
    if (!services().inputAllowed) return;
    // Used up even by a call that isn't a press.
    services().inputAllowed = false;
    if (!pressed) return;
    pressAwaitingRelease = true;
    if constexpr (inputRecordingEnabled) recordPress();
    DisplayObjectContainer* s = stage.get();
    if (!s) return;
    // A move in the same frame as the press: the press goes to what lies
    // under it now, not to what the last tick found under the old position.
    Point p = getPointerPosition();
    if (p.x != hoveredAt.x || p.y != hoveredAt.y) {
        hitList.clear();
        findHovered();
    }
    dispatchMouse(s, EVENT_MOUSE_DOWN, false);
    for (int32_t i = 0; DisplayObject* object = liveEntryAt(hoverList, i);) {
        // The handle is kept because the handler may delete the object; the raw pointer is
        // afterwards only compared, never followed.
        Handle<DisplayObject> entry = hoverList[i];
        // Objects with this name get no mouse-down here and never enter pressedList, so no click
        // of their own either.
        if (object->name.equals("main")) {
            ++i;
            continue;
        }
        dispatchMouse(object, EVENT_MOUSE_DOWN, false);
        // The handler may have shortened the list.
        if (i >= hoverList.count()) break;
        if (object != s && !pressedList.contains(entry)) pressedList.push(entry);
        ++i;
    }
}

// The stage gets the click first, then each pressed object the pointer is still on, and last the
// mouse-up goes to the stage and the hovered objects. An object pressed and then left gets no
// click.
void System::onMouseUp() {
    if (!services().inputAllowed) return;
    services().inputAllowed = false;
    pressAwaitingRelease = false;
    uint32_t raw = EngineClock::sinceStart();
    // Measured from the last release let through: after one at 1000, a release at 1150 is dropped
    // without moving the mark, and one at 1210 passes.
    if (lastMouseUpRaw && raw - *lastMouseUpRaw < kReleaseFilterMs) return;
    lastMouseUpRaw = raw;
    if constexpr (inputRecordingEnabled) recordRelease();
    DisplayObjectContainer* s = stage.get();
    if (!s) return;
    Point p = getPointerPosition();
    dispatchMouse(s, EVENT_CLICK, true);
    while (!pressedList.empty()) {
        Handle<DisplayObject> entry = pressedList[0];
        DisplayObject* object = entry.get();
        if (object && hitByMode(object, p)) {
            dispatchMouse(object, EVENT_CLICK, true);
            // A handler can trigger a whole click through synthesizeClick, whose release clears
            // pressedList; if the entry is gone, the rest is abandoned.
            if (!pressedList.contains(entry)) break;
            pressedList.removeAt(pressedList.indexOf(entry));
        } else {
            pressedList.removeAt(0);
        }
    }
    pressedList.clear();
    dispatchMouse(s, EVENT_MOUSE_UP, false);
    for (int32_t i = 0; DisplayObject* object = liveEntryAt(hoverList, i);) {
        dispatchMouse(object, EVENT_MOUSE_UP, false);
        ++i;
    }
    if (!queuedClicks.empty()) queuedClicks.removeAt(0);
}

void System::onMouseMove() {
    Point p = getPointerPosition();
    if constexpr (inputRecordingEnabled) recordMove(p.x, p.y);
    DisplayObjectContainer* s = stage.get();
    if (!s) return;
    dispatchMouse(s, EVENT_MOUSE_MOVE, true);
    for (int32_t i = 0; DisplayObject* object = liveEntryAt(hoverList, i);) {
        // The stage has had its event already, and hovered objects get one only while their
        // rectangle holds the pointer.
        if (object != s && object->hitTestRect(p.x, p.y)) dispatchMouse(object, EVENT_MOUSE_MOVE, true);
        ++i;
    }
}

void System::onMouseWheel(float delta) {
    DisplayObjectContainer* s = stage.get();
    if (!s) return;
    // The fraction is cut off, so a delta of 0.5 arrives as 0.
    MouseEvent e(EVENT_MOUSE_WHEEL, s, pointerX(), pointerY(), static_cast<int32_t>(delta));
    s->dispatchEvent(&e);
}

void System::onKey(int32_t keyCode) {
    DisplayObjectContainer* s = stage.get();
    if (!s) return;
    KeyEvent e(EVENT_KEY_DOWN, keyCode, String(""));
    s->dispatchEvent(&e);
    if constexpr (inputRecordingEnabled) recordKey(keyCode);
}

void System::queueClick(float x, float y) {
    // The release of a press that was acted on completes that press; any
    // other queued release brings back the press that was lost with it.
    queuedClicks.push(QueuedClick{Point{x, y}, pressAwaitingRelease});
    // One press pairs with one release: of two releases queued after it, the first is marked as
    // acted on and the second is not.
    pressAwaitingRelease = false;
}

void System::replayQueuedClicks() {
    while (!queuedClicks.empty()) {
        // Compared after the release to see whether onMouseUp took the click off; it doesn't when
        // there is no stage.
        int32_t before = queuedClicks.count();
        QueuedClick click = queuedClicks[0];
        // The pointer goes to the click before the tick, so its hit test sees what lies there.
        setPointerPosition(click.at.x, click.at.y);
        System::tick();  // the runtime tick, not the platform's whole frame
        onMouseMove();
        // A press already acted on is not repeated, nor is anything pressed
        // that came under the pointer since: the click belongs to what its
        // press found, though the press may have changed the screen.
        if (!click.pressActed) onMouseDown(true);
        // Both the 200 ms filter and the one-input-per-tick gate would otherwise swallow this
        // release.
        lastMouseUpRaw.reset();
        services().inputAllowed = true;
        onMouseUp();
        // The release takes its click off the queue; make sure the loop ends even if it did not.
        if (queuedClicks.count() >= before) queuedClicks.removeAt(0);
    }
}

// Performs a move, press and release at the current pointer position without waiting for a tick,
// so inputAllowed is raised again before each step.
void System::synthesizeClick() {
    hitList.clear();
    if (DisplayObjectContainer* s = stage.get()) {
        Point p = getPointerPosition();
        hitTest(s, p.x, p.y, hitList);
    }
    services().inputAllowed = true;
    onMouseMove();
    services().inputAllowed = true;
    onMouseDown(true);
    // Made inside a release, the click's own release would fall in the
    // 200 ms filter and be lost, as a replayed one would.
    lastMouseUpRaw.reset();
    services().inputAllowed = true;
    onMouseUp();
}

// Writes one line per hit object, naming it and then its ancestors up to the root.
void System::logHoverChains() const {
    for (const Handle<DisplayObject>& h : hitList) {
        String line("hover:");
        for (DisplayObject* o = h.get(); o; o = o->getParent()) {
            line.append(" ");
            line.append(o->name);
        }
        debugLog(line.c_str());
    }
}

bool copyFile(String source, String destination, bool failIfExists) {
    if (!services().platform) return false;
    // The platform's flag has the opposite sense: it says whether an existing file may be
    // overwritten.
    return services().platform->copyFile(std::move(source), std::move(destination), !failIfExists);
}

void setCursorByName(String name) {
    if (services().platform) services().platform->setCursor(std::move(name));
}

void openUrl(String text) {
    // What gets opened is the address this call returns, not the text passed in.
    const std::string address = host::win::webAddressOf(text.c_str());
    if (address.empty()) {
        debugLog("Open refused: not an http(s) address");
        return;
    }
    if (services().platform) services().platform->openUrl(String(address.c_str()));
}

}  // namespace QV
