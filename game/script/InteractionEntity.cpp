#include "game/script/InteractionEntity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/ScriptTargets.h"
#include "game/script/WholePointer.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kDrawerArt = "basement_drawer.qvf";
constexpr float kDrawerCentreX = 500.0f;
constexpr float kSnapSeconds = 0.5f;
// Progress a pump step needs for one gauge frame, and the gauge's last frame.
constexpr float kPumpStep = 30.0f;
constexpr uint32_t kLastGaugeFrame = 99;
// Degrees per radian as the mechanism has always computed it (pi taken as 3.14).
constexpr float kDegreesPerRadian = 57.32484f;

float distance(float ax, float ay, float bx, float by) { return std::hypot(bx - ax, by - ay); }

void stopAt(QV::Sprite* sprite, uint32_t frame) {
    if (sprite && sprite->timeline) sprite->timeline->gotoAndStop(frame);
}

// The object's centre goes to (x, y), in whatever space its parent has.
void centreOn(QV::DisplayObject* o, float x, float y) { o->setPosition(x - o->getWidth() / 2, y - o->getHeight() / 2); }

// The location's art, or null after "ERROR: Screen inactive.".
QV::DisplayObjectContainer* locationArt() {
    Screen* screen = currentGame ? currentGame->getScreen() : nullptr;
    if (!currentGame) debugLog("ERROR: Screen inactive.");
    return screen ? screen->getDisplayContainer() : nullptr;
}

}  // namespace

void InteractionEntity::parseAttributes(const QV::XML* e) {
    type = attributeOf(e, "type");
    physics = attributeOf(e, "physics");
    id = attributeOf(e, "id");
    rotations = scriptInt(attributeOf(e, "rotations"));
    element = keepElement(e);
}

InteractionEntity::~InteractionEntity() {
    stopPointerListeners();
    if (QV::DisplayObjectContainer* app = application.get())
        app->removeEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onDrop);
    for (QV::DisplayObject* armed : {object.get(), static_cast<QV::DisplayObject*>(trackObject.get())}) {
        if (!armed) continue;
        armed->removeEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onPickUp);
        armed->removeEventListener(QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
    }
    if (QV::DisplayObjectContainer* w = watchedWindow.get())
        w->removeEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onWindowRemoved);
    if (QV::DisplayObject* o = watchedObject.get())
        o->removeEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onItemRemoved);
    if (QV::DisplayObject* i = watchedItem.get())
        i->removeEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onItemRemoved);
    discardCarried();
    if (QV::DisplayObject* i = item.get()) {
        QV::killTweensOf(i);
        i->removeFromParent();
        QV::deleteLater(i);
    }
}

QV::String InteractionEntity::windowOf(const char* child) const {
    std::unique_ptr<QV::XML> node(element ? element->getChild(child) : nullptr);
    std::unique_ptr<QV::XML> set(node ? node->getChild("setObject") : nullptr);
    return set ? set->getAttribute("window") : QV::String("");
}

ObjectEntity* InteractionEntity::findObjectEntity(const char* child) const {
    std::unique_ptr<QV::XML> node(element ? element->getChild(child) : nullptr);
    std::unique_ptr<QV::XML> set(node ? node->getChild("setObject") : nullptr);
    if (!set) return nullptr;
    QV::String objectId = set->getAttribute("id");
    for (XMLEntity* candidate : findEntitiesByTag(this, "object")) {
        auto* o = dynamic_cast<ObjectEntity*>(candidate);
        if (o && o->id.equals(objectId)) return o;
    }
    return nullptr;
}

QV::DisplayObject* InteractionEntity::findObject(const char* child, QV::DisplayObjectContainer* container) const {
    ObjectEntity* o = container ? findObjectEntity(child) : nullptr;
    return o ? container->getChildByName(o->name, true) : nullptr;
}

QV::DisplayObjectContainer* InteractionEntity::windowContainer(const QV::String& windowId) const {
    if (windowId.isEmpty()) return nullptr;
    for (XMLEntity* candidate : findEntitiesByTag(this, "window")) {
        auto* w = dynamic_cast<WindowEntity*>(candidate);
        if (w && w->id.equals(windowId)) return w->getDisplayContainer();
    }
    return nullptr;
}

void InteractionEntity::readTrack(QV::Sprite* sprite) {
    if (!sprite || !sprite->timeline) return;
    track = sprite;
    sprite->timeline->gotoAndStop(0u);
    if (QV::DisplayObject* start = sprite->getChildByName("item", true)) {
        startX = start->localMatrix.tx;
        startY = start->localMatrix.ty;
    }
    sprite->timeline->gotoAndStop(1u);
    if (QV::DisplayObject* end = sprite->getChildByName("item", true)) {
        endX = end->localMatrix.tx;
        endY = end->localMatrix.ty;
    }
    sprite->timeline->gotoAndStop(0u);
    item = sprite->getChildByName("item", true);
    trackLength = distance(startX, startY, endX, endY);
    // A track whose ends meet has no direction; its part never moves.
    directionX = trackLength > 0.0f ? (endX - startX) / trackLength : 0.0f;
    directionY = trackLength > 0.0f ? (endY - startY) / trackLength : 0.0f;
}

QV::DisplayObject* InteractionEntity::operated() const {
    return type.equals("slide") ? static_cast<QV::DisplayObject*>(trackObject.get()) : object.get();
}

void InteractionEntity::listen(QV::DisplayObject* on, int32_t eventType,
                               void (InteractionEntity::*method)(QV::MouseEvent*)) {
    if (on) on->addEventListener(eventType, this, method);
}

void InteractionEntity::forget(QV::DisplayObject* on, int32_t eventType,
                               void (InteractionEntity::*method)(QV::MouseEvent*)) {
    if (on) on->removeEventListener(eventType, this, method);
}

void InteractionEntity::start() {
    if (type.equals("drag")) {
        QV::String windowId = windowOf("source");
        QV::DisplayObjectContainer* window = windowContainer(windowId);
        QV::DisplayObject* o = findObject("source", windowId.isEmpty() ? locationArt() : window);
        object = o;
        if (o) {
            startX = o->localMatrix.tx;
            startY = o->localMatrix.ty;
            o->setEnabled(true, false);
            listen(o, QV::EVENT_CLICK, &InteractionEntity::onPickUp);
            if (window) {
                window->addEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onWindowRemoved);
                watchedWindow = window;
            }
        }
    } else if (type.equals("slide")) {
        QV::DisplayObjectContainer* in = windowContainer(windowOf("source"));
        if (!in) {
            auto* grandparent = dynamic_cast<XMLEntityContainer*>(parent ? parent->parent : nullptr);
            in = grandparent ? grandparent->getDisplayContainer() : nullptr;
        }
        QV::DisplayObject* o = findObject("source", in);
        trackObject = o ? o->asContainer() : nullptr;
        readTrack(dynamic_cast<QV::Sprite*>(o));
        if (QV::DisplayObjectContainer* t = trackObject.get()) {
            t->setEnabled(true, false);
            listen(t, QV::EVENT_MOUSE_DOWN, &InteractionEntity::onGrab);
        }
    } else if (type.equals("pump")) {
        QV::DisplayObjectContainer* art = locationArt();
        if (art && findObjectEntity("source")) {
            QV::DisplayObject* drawerClip = loadArt(kDrawerArt);
            if (QV::DisplayObjectContainer* clip = drawerClip ? drawerClip->asContainer() : nullptr) {
                clip->setX(kDrawerCentreX - clip->getWidth() / 2);
                art->addChild(clip);
                object = clip->getChildByName("drawer", true);
            } else if (drawerClip) {
                QV::deleteLater(drawerClip);
            }
        }
        pumpGauge = dynamic_cast<QV::Sprite*>(findObject("target", art));
        if (QV::DisplayObject* o = object.get()) {
            readTrack(dynamic_cast<QV::Sprite*>(o));
            o->setEnabled(true, false);
            o->addEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onItemRemoved);
            watchedObject = o;
            listen(o, QV::EVENT_MOUSE_DOWN, &InteractionEntity::onGrab);
        }
    } else if (type.equals("rotator")) {
        QV::DisplayObjectContainer* window = windowContainer(windowOf("source"));
        QV::DisplayObject* o = findObject("source", window);
        object = o;
        if (o) {
            o->setEnabled(true, false);
            listen(o, QV::EVENT_MOUSE_DOWN, &InteractionEntity::onGrab);
            if (auto* sprite = dynamic_cast<QV::Sprite*>(o)) {
                knob = sprite;
                stopAt(sprite, 0);
            }
        }
        gauge = dynamic_cast<QV::Sprite*>(findObject("target", locationArt()));
        stopAt(gauge.get(), gaugeFrame);
    } else {
        return;
    }
    if (QV::DisplayObject* i = item.get()) {
        i->addEventListener(QV::EVENT_REMOVED, this, &InteractionEntity::onItemRemoved);
        watchedItem = i;
    }
}

void InteractionEntity::stopPointerListeners() {
    QV::DisplayObjectContainer* app = application.get();
    forget(app, QV::EVENT_MOUSE_UP, &InteractionEntity::onRelease);
    forget(app, QV::EVENT_MOUSE_MOVE, &InteractionEntity::onPointerMove);
}

void InteractionEntity::complete() {
    stopPointerListeners();
    std::unique_ptr<QV::XML> actions(element ? element->getChild("complete") : nullptr);
    if (actions) evaluateActions(this, actions.get(), 0);
}

void InteractionEntity::onPickUp(QV::MouseEvent*) {
    QV::DisplayObject* o = object.get();
    QV::DisplayObjectContainer* app = QV::stageObject();
    if (!o || !userArea) return;
    o->setEnabled(false, false);
    QV::Point p = wholePointer();
    centreOn(o, p.x, p.y);
    homeParent = o->getParent();
    userArea->addChild(o);
    application = app;
    listen(app, QV::EVENT_MOUSE_MOVE, &InteractionEntity::onPointerMove);
    if (app) app->addEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onDrop);
    forget(o, QV::EVENT_CLICK, &InteractionEntity::onPickUp);
    if (cursorObject) cursorObject->setCursorName(true, o->name);
}

void InteractionEntity::onDrop(QV::MouseEvent*) {
    QV::DisplayObjectContainer* app = application.get();
    forget(app, QV::EVENT_MOUSE_MOVE, &InteractionEntity::onPointerMove);
    if (app) app->removeEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onDrop);
    // Let go 150 ms from now: the click that drops the object still tests it as the held item.
    if (cursorObject) cursorObject->setCursorName(false, cursorObject->getCursorName());
    QV::DisplayObject* o = object.get();
    if (!o) return;
    // Back where it was picked up, so picking it up again starts from the same place.
    if (QV::DisplayObjectContainer* home = homeParent.get()) home->addChild(o);
    o->setPosition(startX, startY);
    o->setEnabled(true, false);
    listen(o, QV::EVENT_CLICK, &InteractionEntity::onPickUp);
}

void InteractionEntity::onGrab(QV::MouseEvent*) {
    QV::DisplayObjectContainer* app = QV::stageObject();
    forget(operated(), QV::EVENT_MOUSE_DOWN, &InteractionEntity::onGrab);
    stopPointerListeners();
    application = app;
    listen(app, QV::EVENT_MOUSE_UP, &InteractionEntity::onRelease);
    listen(app, QV::EVENT_MOUSE_MOVE, &InteractionEntity::onPointerMove);
    QV::Point p = wholePointer();
    pointerX = p.x;
    pointerY = p.y;
}

void InteractionEntity::onPointerMove(QV::MouseEvent*) {
    QV::Point p = wholePointer();
    if (type.equals("drag")) {
        if (QV::DisplayObject* o = object.get()) centreOn(o, p.x, p.y);
    } else if (type.equals("slide")) {
        moveSlide(p.x, p.y);
    } else if (type.equals("pump")) {
        movePump(p.x, p.y);
    } else if (type.equals("rotator")) {
        moveRotator(p.x, p.y);
    }
}

void InteractionEntity::placeItem() {
    progress = std::clamp(progress, 0.0f, trackLength);
    if (QV::DisplayObject* i = item.get())
        i->setPosition(startX + progress * directionX, startY + progress * directionY);
}

void InteractionEntity::moveSlide(float x, float y) {
    QV::DisplayObject* i = item.get();
    if (!trackObject.get() || !i) return;
    float dPrev = distance(pointerX, pointerY, endX, endY);
    float dNow = distance(x, y, endX, endY);
    if (directionX <= 0.0f && dNow < dPrev) {
        progress += dPrev - dNow;
        placeItem();
    } else if (directionX > 0.0f && dNow > dPrev) {
        progress += dNow - dPrev;
        float oldX = i->localMatrix.tx;
        placeItem();
        QV::String line("new x:");
        line.appendFloat(i->localMatrix.tx);
        line.append(" old:");
        line.appendFloat(oldX);
        debugLog(line.c_str());
        i->setAlpha(1.0f);
        i->visible = 1;
    }
    QV::String line("X; ");
    line.appendFloat(i->localMatrix.tx);
    debugLog(line.c_str());
    pointerX = x;
    pointerY = y;
}

void InteractionEntity::movePump(float x, float y) {
    if (!object.get() || !item.get()) return;
    float dPrev = distance(pointerX, pointerY, endX, endY);
    float dNow = distance(x, y, endX, endY);
    float delta = dNow - dPrev;
    progress = std::clamp(progress + delta, 0.0f, trackLength);
    gaugeFrame =
        std::min(static_cast<uint32_t>(static_cast<float>(gaugeFrame) + std::fabs(delta) / kPumpStep), kLastGaugeFrame);
    stopAt(pumpGauge.get(), gaugeFrame);
    if (gaugeFrame == kLastGaugeFrame) {
        QV::Handle<XMLEntity> self(this);
        complete();
        if (!self.get()) return;
    }
    placeItem();
    pointerX = x;
    pointerY = y;
}

void InteractionEntity::moveRotator(float x, float y) {
    QV::Sprite* k = knob.get();
    QV::Sprite* g = gauge.get();
    if (!object.get() || !k || !g) return;
    QV::Point centre = k->localToGlobal(QV::Point{0.0f, 0.0f});
    float angle = std::atan2(centre.y - y, centre.x - x) * kDegreesPerRadian + 180.0f;
    // A jump across the start line from below half a turn is no turn at all.
    if (std::fabs(angle - lastAngle) > 180.0f && lastAngle < 180.0f) angle = lastAngle;
    float delta = angle - lastAngle;
    // Backwards turns count for nothing; past 350 degrees the pointer may wrap to the start.
    if (delta < 0.0f && lastAngle < 350.0f) return;
    turns = static_cast<int32_t>(std::floor(turned / 360.0f));
    if (turns < rotations) {
        turned += std::max(delta, 0.0f);
        stopAt(k, static_cast<uint32_t>(angle));
        gaugeFrame = static_cast<uint32_t>(turned / (static_cast<float>(rotations) * 360.0f) *
                                           static_cast<float>(kLastGaugeFrame));
        if (g->timeline && g->timeline->currentFrame > gaugeFrame) debugLog("frame decreased");
        stopAt(g, gaugeFrame);
        lastAngle = angle;
        return;
    }
    stopAt(k, 0);
    stopAt(g, kLastGaugeFrame);
    complete();
}

void InteractionEntity::onRelease(QV::MouseEvent*) {
    // The rotator has no item: it keeps following the pointer until it completes.
    QV::DisplayObject* i = item.get();
    if (!i) {
        // A part that has gone can no longer be worked.
        if (!type.equals("rotator")) stopPointerListeners();
        return;
    }
    QV::DisplayObject* grabbed = operated();
    if (trackLength > 0.0f && progress / trackLength > 0.5f) {
        QV::tweenTo2Callback(i, kSnapSeconds, QV::TWEEN_X, endX, QV::TWEEN_Y, endY, this,
                             &InteractionEntity::onSnapDone);
    } else {
        listen(grabbed, QV::EVENT_MOUSE_DOWN, &InteractionEntity::onGrab);
    }
    if (grabbed) grabbed->setEnabled(true, false);
    stopPointerListeners();
}

void InteractionEntity::onSnapDone() {
    stopAt(track.get(), 1);
    complete();
}

void InteractionEntity::discardCarried() {
    QV::DisplayObject* carried = type.equals("drag") ? object.get() : nullptr;
    if (!carried || !userArea || carried->getParent() != userArea) return;
    QV::DisplayObjectContainer* app = application.get();
    forget(app, QV::EVENT_MOUSE_MOVE, &InteractionEntity::onPointerMove);
    if (app) app->removeEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onDrop);
    carried->removeFromParent();
    QV::deleteLater(carried);
    object = nullptr;
    if (cursorObject) cursorObject->setCursorName(false, "");
}

void InteractionEntity::onWindowRemoved(QV::Event*) {
    // Carried out of a window that has closed, the object has nowhere to go back to.
    discardCarried();
    if (QV::DisplayObject* o = object.get())
        o->removeEventListener(QV::EVENT_CLICK, this, &InteractionEntity::onPickUp);
    object = nullptr;
}

void InteractionEntity::onItemRemoved(QV::Event*) { item = nullptr; }
