/*
 * Opens and closes a close-up over the running game. Opening builds the layers, enables the
 * content entities, runs the element's actions and the puzzle factory, and then zooms the root
 * layer out from the pointer. The player's close goes through fadeOutFrame or closeWithActions to
 * closeFinished, which runs the close actions before close tears the layers down. Script run along
 * the way may close, reopen or delete the window, so handles and the root pointer are checked
 * after it. The stage is disabled while an opening runs, and closing or destruction gives it back
 * if the opening did not.
 */
#include "game/script/WindowEntity.h"

#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/StoryHooks.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/ScriptSceneQueries.h"
#include "game/script/ScriptTargets.h"
#include "game/script/StoryBlockEntities.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"
#include "game/windows/Custom_Window.h"

namespace {

// Round windows sit where their attributes say, 0 meaning the default place;
// rectangular ones always sit at the same place.
constexpr float kCircleDefaultX = 321.0f;
constexpr float kCircleDefaultY = 143.0f;
constexpr float kRectangleX = 192.0f;
constexpr float kRectangleY = 90.0f;

// The frames' art sits this far from the window's origin.
constexpr float kCircleFrameOffsetY = -82.0f;
constexpr float kRectFrameOffsetX = -45.0f;
constexpr float kRectFrameOffsetY = -98.0f;
constexpr float kMaskRadius = 180.0f;
constexpr int32_t kMaskSegments = 30;
constexpr float kRectContentWidth = 640.0f;
constexpr float kRectContentHeight = 480.0f;

constexpr float kWindowBlockerAlpha = 0.6f;
constexpr float kWindowZoomSeconds = 0.15f;
constexpr float kOpenFadeSeconds = 0.05f;
constexpr float kCloseFadeSeconds = 0.1f;
constexpr float kPopupFadeSeconds = 0.1f;

QV::Array<WindowPuzzleRegistration> windowPuzzles;

void setSparkleAlpha(float alpha) {
    for (const QV::Handle<QV::DisplayObject>& h : gameSession().sparkleClips)
        if (QV::DisplayObject* sparkle = h.get()) sparkle->setAlpha(alpha);
}

void runOnEntities(const XMLEntity* from, const char* element, void (XMLEntity::*step)()) {
    // Handles are walked instead of plain pointers because a step may run script that deletes an
    // entity later in the list; such an entity is then skipped.
    for (const QV::Handle<XMLEntity>& h : handlesOf(findEntitiesByTag(from, element)))
        if (XMLEntity* e = h.get()) (e->*step)();
}

}  // namespace

WindowEntity::WindowEntity() { addEntityType(childTypes, "content", &createEntity<WindowContentEntity>); }

WindowEntity::~WindowEntity() {
    // The puzzle goes while the content clip is still there, the same order as in close.
    puzzle.reset();
    removeLayers();
    if (currentGame()) currentGame()->gone(this);
    enableStage();
}

void WindowEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    // A src of "map" gives "data//swf//windows//map.qvf".
    path = QV::String("data//swf//windows//").concat(src).concat(".qvf");
    type = attributeOf(e, "type");
    if (type.equals("circle")) {
        int32_t ax = scriptInt(attributeOf(e, "x"));
        int32_t ay = scriptInt(attributeOf(e, "y"));
        // Each coordinate falls back on its own: x 0 with y 200 places a round window at 321, 200.
        x = ax == 0 ? kCircleDefaultX : static_cast<float>(ax);
        y = ay == 0 ? kCircleDefaultY : static_cast<float>(ay);
    } else {
        x = kRectangleX;
        y = kRectangleY;
    }
    // Kept past loading because open runs the actions of the element and closeFinished those of
    // its "close" child.
    element = keepElement(e);
    closeNode = keepChild(e, "close");
}

void WindowEntity::registerWindowPuzzle(const QV::String& name, WindowPuzzleFactory factory) {
    // A second puzzle for one window would take the first one's content clip with it.
    for (const WindowPuzzleRegistration& row : windowPuzzles) {
        if (!(row.name == name)) continue;
        debugLog(QV::String("ERROR: A window puzzle is registered already for ").concat(name).c_str());
        return;
    }
    windowPuzzles.push(WindowPuzzleRegistration{name, factory});
}

void WindowEntity::clearRegistry() { windowPuzzles.clear(); }

const QV::Array<WindowPuzzleRegistration>& WindowEntity::registry() { return windowPuzzles; }

bool WindowEntity::otherWindowsOpen() const { return getActiveWindows().count() > 1; }

void WindowEntity::disableStage() {
    QV::DisplayObjectContainer* stage = QV::stageObject();
    if (!stage) return;
    stage->setEnabled(false, false);
    disabledStage = stage;
}

// Does nothing when this window holds no stage, so the exits of an opening can call it again
// without harm.
void WindowEntity::enableStage() {
    if (QV::DisplayObjectContainer* stage = disabledStage.get()) stage->setEnabled(true, false);
    disabledStage.release();
}

void WindowEntity::open() {
    disableStage();
    isOpen = true;
    if (root) {
        enableStage();
        return;
    }
    if (!currentGame() || !gameSession().userArea) {
        debugLog("ERROR: No game to open the window in.");
        // close copes with layers that were never built; it also resets isOpen and gives the stage
        // back.
        close();
        return;
    }
    setSparkleAlpha(0.0f);
    // Held from the opening to the closing, however often it is opened.
    if (!openHold.held()) openHold = currentGame()->takeHold(HoldKind::pendingOperation);
    currentGame()->showing(this);

    root = new QV::DisplayObjectContainer();
    root->setPosition(x, y);
    blocker = new QV::Sprite();
    // Two black layers at 0.6 would leave only 0.4 * 0.4 = 0.16 of the picture, so a window opened
    // over another adds no dimming of its own.
    blocker->setAlpha(otherWindowsOpen() ? 0.0f : kWindowBlockerAlpha);
    blocker->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    blocker->graphics->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
    listening.add(blocker, QV::EVENT_CLICK, this, &WindowEntity::fadeOutFrame);
    gameSession().userArea->addChild(blocker);

    QV::DisplayObject* loaded = loadArt(path);
    content = QV::containerOf(loaded);
    if (!content) {
        // Nothing to show: the window stays closed and the location goes on.
        if (loaded) QV::deleteLater(loaded);
        debugLog(QV::String("ERROR: The window '").concat(id).concat("' has no art.").c_str());
        close();
        return;
    }

    bool circle = type.equals("circle");
    float offsetX = circle ? 0.0f : kRectFrameOffsetX;
    float offsetY = circle ? kCircleFrameOffsetY : kRectFrameOffsetY;
    QV::DisplayObject* frameArt =
        loadArt(circle ? "data//swf//GUI_MiniscreenCircular.qvf" : "data//swf//GUI_MiniscreenRect.qvf");
    frame = QV::containerOf(frameArt);
    if (frameArt && !frame) QV::deleteLater(frameArt);
    if (frame) {
        // The offset is relative to root: rectangular art drawn at 0, 0 lands at 192 - 45 = 147,
        // 90 - 98 = -8 in the user area.
        frame->setPosition(frame->localMatrix.tx + offsetX, frame->localMatrix.ty + offsetY);
        frame->setHitTestMode(1);
        if (!circle) frame->setEnabled(false, false);
    }
    if (circle) {
        // Centred at 180, 180 with radius 180, the circle shows the content from 0 to 360 on both
        // axes. The mask hangs under root and is deleted with it.
        mask = new QV::Sprite();
        mask->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        mask->graphics->drawCircle(kMaskRadius, kMaskRadius, kMaskRadius, kMaskSegments);
        mask->setEnabled(false, false);
        content->setMask(mask);
        root->addChild(content);
        root->addChild(mask);
    } else {
        content->setBounds(0.0f, 0.0f, kRectContentWidth, kRectContentHeight);
        root->addChild(content);
    }
    if (frame) root->addChild(frame);

    // Done before the content entities and the puzzle start, so a clip that one of them switches
    // on stays on.
    for (int32_t i = 0; i < content->children.count(); ++i) {
        QV::DisplayObject* child = content->children[i].get();
        if (!child) continue;
        debugLog(QV::String("DISABLING: ").concat(child->name).c_str());
        child->setEnabled(false, false);
    }
    prepareFrame(offsetX, offsetY);

    gameSession().userArea->addChild(root);
    currentGame()->scheduleSave();

    // The window's own actions may close it again, or even reopen it; either
    // way this opening is over then.
    QV::DisplayObjectContainer* opened = root;
    QV::Handle<XMLEntity> self(this);
    runOnEntities(this, "content", &XMLEntity::enable);
    // The handle is tested first, since root and isOpen must not be read from a deleted window.
    // Comparing root catches a close followed by a reopen, where isOpen is true again but the
    // layers are new ones.
    if (self.get() && root == opened && isOpen) evaluateActions(this, element.get(), 0);
    if (!self.get() || root != opened || !isOpen) return;

    // The puzzle is built while root is still unscaled and at its resting place. The factory
    // receives this window and may close it, which would leave root and blocker null for the zoom
    // below, so root is compared once more.
    for (const WindowPuzzleRegistration& row : windowPuzzles) {
        if (!row.factory || !(row.name == src)) continue;
        puzzle.reset(row.factory(this));
        if (root != opened) return;
    }

    bool animated = gameSession().animatedWindows && !otherWindowsOpen();
    blocker->setAlpha(0.0f);
    if (animated) QV::tweenTo(blocker, kWindowZoomSeconds, QV::TWEEN_ALPHA, kWindowBlockerAlpha);

    // Read before root moves to the pointer. A rectangular window opened with the pointer at 500,
    // 400 starts there at scale 0 and ends at 192, 90; the closing zoom returns to 500, 400.
    targetX = root->localMatrix.tx;
    targetY = root->localMatrix.ty;
    openFromX = gameSession().pointerX;
    openFromY = gameSession().pointerY;
    root->localMatrix.setScale(0.0f);
    root->setAlpha(0.0f);
    root->setPosition(openFromX, openFromY);
    root->setEnabled(false, false);
    // Without the zoom, openFinished alone brings root from scale 0 and alpha 0 to its shown
    // state.
    if (!animated) {
        openFinished();
        return;
    }
    // The fade ends after 0.05 s, a third of the zoom's 0.15 s. The completion hangs on the zoom
    // because that is the longer of the two.
    QV::tweenTo(root, kOpenFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
    QV::addTween(QV::makeTween(root, kWindowZoomSeconds,
                               {{QV::TWEEN_X, targetX}, {QV::TWEEN_Y, targetY}, {QV::TWEEN_SCALE, 1.0f}},
                               QV::EASE_LINEAR, QV::Callback<>::member(this, &WindowEntity::openFinished)));
}

void WindowEntity::prepareFrame(float offsetX, float offsetY) {
    if (!frame) return;
    frame->setChildrenEnabled(true);
    frame->setHitTestMode(1);
    showSmokeEyes(0);
    closeButton = QV::childContainer(frame, "close");
    if (!closeButton) return;
    if (QV::DisplayObject* over = closeButton->getChildByName("over", true)) over->visible = 0;
    // The button moves from the frame to root, so the frame's offset is added to its place: 600,
    // 20 in a rectangular frame becomes 555, -78. Its place is read before addChild changes its
    // parent.
    float closeX = closeButton->localMatrix.tx + offsetX;
    float closeY = closeButton->localMatrix.ty + offsetY;
    root->addChild(closeButton);
    closeButton->setPosition(closeX, closeY);
    listening.add(closeButton, QV::EVENT_CLICK, this, &WindowEntity::fadeOutFrame);
    listening.add(closeButton, QV::EVENT_ROLL_OVER, this, &WindowEntity::onCloseOver);
    listening.add(closeButton, QV::EVENT_ROLL_OUT, this, &WindowEntity::onCloseOut);
}

// Frame 0 stands while the window opens or closes, frame 1 once it is open. Art without the clip
// or its timeline is left alone.
void WindowEntity::showSmokeEyes(uint32_t frameIndex) {
    auto* eyes = dynamic_cast<QV::Sprite*>(QV::childOf(frame, "Anim_SmokeEyes"));
    if (!eyes) return;
    if (QV::Timeline* timeline = eyes->timeline.get()) timeline->gotoAndStop(frameIndex);
}

void WindowEntity::onCloseOver(QV::Event*) {
    if (QV::DisplayObject* over = QV::childOf(closeButton, "over")) over->visible = 1;
}

void WindowEntity::onCloseOut(QV::Event*) {
    if (QV::DisplayObject* over = QV::childOf(closeButton, "over")) over->visible = 0;
}

// Writes the end values outright, so it serves both as the zoom's completion and as the whole last
// step of an opening without animation.
void WindowEntity::openFinished() {
    if (blocker) blocker->setAlpha(otherWindowsOpen() ? 0.0f : kWindowBlockerAlpha);
    showSmokeEyes(1);
    if (root) {
        root->localMatrix.setScale(1.0f);
        root->setAlpha(1.0f);
        root->setPosition(targetX, targetY);
        root->setEnabled(true, false);
    }
    enableStage();
}

void WindowEntity::fadeOutFrame(QV::Event*) {
    // Clicks during the opening zoom or a close already under way are dropped; otherwise a second
    // click could run the close actions twice.
    if ((blocker && QV::isTweening(blocker)) || (root && QV::isTweening(root))) return;
    if (root) root->setEnabled(false, false);
    QV::tweenTo(blocker, kWindowZoomSeconds, QV::TWEEN_ALPHA, 0.0f);
    showSmokeEyes(0);
    if (!gameSession().animatedWindows || otherWindowsOpen() || !root) {
        if (isOpen) closeFinished();
        return;
    }
    QV::tweenTo(root, kCloseFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    QV::addTween(QV::makeTween(root, kWindowZoomSeconds,
                               {{QV::TWEEN_X, openFromX}, {QV::TWEEN_Y, openFromY}, {QV::TWEEN_SCALE, 0.0f}},
                               QV::EASE_LINEAR, QV::Callback<>::member(this, &WindowEntity::closeFinished)));
}

void WindowEntity::closeWithActions() {
    if (!isOpen) return;
    // Stops a running zoom before the close actions run, so that its completion cannot call
    // openFinished or closeFinished as well.
    if (root) QV::killTweensOf(root);
    closeFinished();
}

void WindowEntity::closeFinished() {
    if (root) root->setEnabled(true, false);
    // Dropped before the close actions, so no click on the blocker can ask for another close while
    // they run.
    dropBlocker();
    QV::Handle<XMLEntity> self(this);
    if (closeNode) evaluateActions(this, closeNode.get(), 0);
    // The close actions may delete this window, and none of its members may be touched after that.
    if (!self.get()) return;
    if (gameSession().cursorObject) gameSession().cursorObject->cancelDrag(true);
    close();
}

void WindowEntity::close() {
    setSparkleAlpha(1.0f);
    // Cleared before the hooks and the content run, so script called from here, and an opening
    // still waiting for its actions to return, find the window closed.
    isOpen = false;
    QV::stopMusicGroup("MINI");
    for (const story::WindowCloseHook& hook : story::kWindowCloseHooks) {
        // A hook runs when its first variable reads "true" and its second does not; any other text
        // in the second lets it through.
        if (id.equals(hook.window) && getVariable(hook.whenTrue).equals("true") &&
            !getVariable(hook.unlessTrue).equals("true"))
            BlockEntity::call(hook.block);
    }
    openHold.release();
    // The content entities are disabled while the clip that holds their art still exists; the
    // puzzle and the layers go afterwards.
    runOnEntities(this, "content", &XMLEntity::disable);
    puzzle.reset();
    removeLayers();
    if (currentGame()) currentGame()->gone(this);
    // Closed before its opening finished (by its own actions, say): the
    // opening will not give the stage back, so the close does.
    enableStage();
}

// closeFinished calls this and then close calls it again through removeLayers; the null pointer
// makes the second call do nothing. The tweens are killed because fadeOutFrame may have just
// started one on the blocker.
void WindowEntity::dropBlocker() {
    if (!blocker) return;
    listening.remove(blocker, QV::EVENT_CLICK, this, &WindowEntity::fadeOutFrame);
    QV::killTweensOf(blocker);
    blocker->stopAndDeleteLater();
    blocker = nullptr;
}

void WindowEntity::removeLayers() {
    dropBlocker();
    if (closeButton) {
        listening.remove(closeButton, QV::EVENT_CLICK, this, &WindowEntity::fadeOutFrame);
        listening.remove(closeButton, QV::EVENT_ROLL_OVER, this, &WindowEntity::onCloseOver);
        listening.remove(closeButton, QV::EVENT_ROLL_OUT, this, &WindowEntity::onCloseOut);
        // Only the pointer is cleared: prepareFrame put the button under root, which takes it
        // along.
        closeButton = nullptr;
    }
    if (content) {
        // The content lets go of the mask first, since the mask is deleted with root.
        content->setMask(nullptr);
        content->removeAndDeleteLater();
        content = nullptr;
    }
    if (frame) {
        frame->removeAndDeleteLater();
        frame = nullptr;
    }
    mask = nullptr;
    if (root) {
        QV::killTweensOf(root);
        root->removeAndDeleteLater();
        root = nullptr;
    }
}

void WindowEntity::fadeInFrame() {
    if (blocker && !otherWindowsOpen()) QV::tweenTo(blocker, kPopupFadeSeconds, QV::TWEEN_ALPHA, kWindowBlockerAlpha);
    if (!root) return;
    // No input reaches the root layer itself until onShown enables it at the end of the fade.
    root->setEnabled(false, false);
    QV::tweenToCallback(root, kPopupFadeSeconds, QV::TWEEN_ALPHA, 1.0f, this, &WindowEntity::onShown);
}

void WindowEntity::onShown() {
    if (root) {
        root->setAlpha(1.0f);
        root->setEnabled(true, false);
    }
    if (blocker) blocker->setAlpha(otherWindowsOpen() ? 0.0f : kWindowBlockerAlpha);
}

// The layers and isOpen stay as they are, so fadeInFrame can bring the same window back without a
// new opening.
void WindowEntity::onHidden() {
    if (root) {
        root->setAlpha(0.0f);
        root->setEnabled(true, false);
    }
    if (blocker) blocker->setAlpha(0.0f);
}

WindowContentEntity::WindowContentEntity() {
    addEntityType(childTypes, "enterScreen", &createEntity<EnterScreenEntity>);
}

void WindowContentEntity::enable() {
    if (isEnabled) return;
    enableChildren(this);
    // Set before the arrivals run, so an arrival script that enables this content again does not
    // start them a second time.
    isEnabled = true;
    runArrivals(this);
}

// Has no check of isEnabled: close also comes here after an opening that failed before the content
// was enabled.
void WindowContentEntity::disable() {
    disableChildren(this);
    isEnabled = false;
}
