/*
 * Applies one state of a scene object to the object's clip and takes it off again. enable()
 * records the clip in a table shared by the states, applies the property children, then wires
 * listeners for the event children. Pointer and frame listeners later run the actions of matching
 * events through evaluateActions. disable() works from the clip remembered in wired and reverses
 * the listeners, holds, tooltip and sparkle, so it has to run before another state is enabled on
 * the same clip. Sparkles are also listed in the game session, and both lists must lose them
 * together.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/ScriptTargets.h"
#include "game/script/StateTooltip.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"

namespace {

constexpr uint32_t kCursorDelayMs = 125;

struct StateRecord {
    QV::Handle<QV::DisplayObject> display;
    QV::Handle<ObjectStateEntity> state;
};

// Each call first purges rows whose clip or state has gone, so callers never meet a dead handle.
// Do not call it again inside a loop over its result: the purge may erase rows and invalidate the
// iterators.
std::vector<StateRecord>& stateRecords() {
    static std::vector<StateRecord> records;
    std::erase_if(records, [](const StateRecord& r) { return !r.display.get() || !r.state.get(); });
    return records;
}

// Makes the state the one of the clip; true when the clip had one already.
bool bindState(QV::DisplayObject* display, ObjectStateEntity* state) {
    for (StateRecord& r : stateRecords()) {
        if (r.display.get() != display) continue;
        // Overwriting in place keeps one record per clip, so stateByDisplay gives the state bound
        // last.
        r.state = state;
        return true;
    }
    stateRecords().push_back({display, state});
    return false;
}

void unbindState(const ObjectStateEntity* state) {
    std::erase_if(stateRecords(), [state](const StateRecord& r) { return r.state.get() == state; });
}

// Any pointer listener, such as the press that grabs a slide or a rotator.
bool listensForPointer(const QV::DisplayObject* clip) {
    for (int32_t type : {QV::EVENT_CLICK, QV::EVENT_MOUSE_DOWN, QV::EVENT_MOUSE_MOVE, QV::EVENT_MOUSE_UP,
                         QV::EVENT_ROLL_OUT, QV::EVENT_ROLL_OVER, QV::EVENT_RIGHT_MOUSE_UP, QV::EVENT_MOUSE_WHEEL})
        if (clip->hasEventListener(type)) return true;
    return false;
}

}  // namespace

ObjectStateEntity* stateByDisplay(const QV::DisplayObject* display) {
    if (!display) return nullptr;
    for (const StateRecord& r : stateRecords())
        if (r.display.get() == display) return r.state.get();
    return nullptr;
}

// Dead handles are dropped along with the clip, and the order of the others is kept. A clip that
// is not listed causes just that purge.
void removeSparkleClip(const QV::DisplayObject* clip) {
    std::vector<QV::Handle<QV::DisplayObject>> kept;
    for (const QV::Handle<QV::DisplayObject>& h : gameSession().sparkleClips)
        if (h.get() && h.get() != clip) kept.push_back(h);
    gameSession().sparkleClips.clear();
    for (QV::Handle<QV::DisplayObject>& h : kept) gameSession().sparkleClips.push(std::move(h));
}

ObjectStateEntity::ObjectStateEntity() {
    // The lookups by tag in enable() and the handlers use these same two strings, so a tag changed
    // here must change there too.
    addEntityType(childTypes, "property", &createEntity<PropertyEntity>);
    addEntityType(childTypes, "event", &createEntity<EventEntity>);
}

// Listeners hold no handle, so a state that goes while enabled takes its own off the clip.
ObjectStateEntity::~ObjectStateEntity() {
    // A cursor timeout from applyProperty may still be pending and would call into this object.
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    unbindState(this);
    dropSparkle();
    giveBackHolds();
}

// Both disable() and the destructor come here; the lists end up empty, so a second call finds
// nothing to give back. Input locks are released at once, while cinematic entries are moved to the
// game, which ends them later.
void ObjectStateEntity::giveBackHolds() {
    for (GameHold& lock : inputLocks) lock.release();
    inputLocks.clear();
    for (GameHold& entry : cinematicEntries)
        if (currentGame()) currentGame()->leaveCinematicModeLater(std::move(entry));
    cinematicEntries.clear();
}

void ObjectStateEntity::parseAttributes(const QV::XML* element) { id = attributeOf(element, "id"); }

void ObjectStateEntity::enable() {
    QV::DisplayObject* clip = owner ? owner->getDisplay() : nullptr;
    if (!clip) return;
    if (bindState(clip, this)) debugLog("Object is already associated with state");
    // Remembered so that disable() unwires this very clip, whatever the owner's display is by
    // then.
    wired = clip;
    // Shown before the properties are applied, so that a "visible" property can still hide it.
    clip->visible = 1;
    for (XMLEntity* property : findEntitiesByTag(this, "property")) applyProperty(property, clip);
    for (XMLEntity* event : findEntitiesByTag(this, "event")) wireEvent(event, clip);
}

void ObjectStateEntity::applyProperty(XMLEntity* entity, QV::DisplayObject* clip) {
    auto* property = dynamic_cast<PropertyEntity*>(entity);
    if (!property) return;
    const QV::String& name = property->name;
    const QV::String& value = property->value;
    if (name.equals("cursor")) {
        // With the pointer already on the clip, the cursor is set by a timeout instead of waiting
        // for a roll-over. The input lock is tested when the timeout fires, not here.
        if (QV::services().platform && QV::services().platform->isUnderPointer(clip))
            QV::setTimeout(this, kCursorDelayMs, &ObjectStateEntity::applyCursorLater);
        listening.add(clip, QV::EVENT_ROLL_OVER, this, &ObjectStateEntity::onRollOver);
        listening.add(clip, QV::EVENT_ROLL_OUT, this, &ObjectStateEntity::onRollOut);
        clip->setEnabled(true, false);
    } else if (name.equals("startTime")) {
        int32_t ms = scriptInt(value);
        if (ms > 0) clip->update(static_cast<float>(ms));
    } else if (name.equals("lockInput")) {
        // "cinematic" takes an input lock and a cinematic entry, "true" the lock alone, and other
        // values take nothing.
        bool cinematic = value.equals("cinematic");
        if (!currentGame() || !(cinematic || value.equals("true"))) return;
        inputLocks.push_back(currentGame()->takeHold(HoldKind::inputLock));
        if (cinematic) cinematicEntries.push_back(currentGame()->takeHold(HoldKind::cinematicEntry));
    } else if (name.equals("visible")) {
        clip->visible = value.equals("no") || value.equals("false") ? 0 : 1;
    } else if (name.equals("frame")) {
        QV::Timeline* timeline = QV::timelineOf(clip);
        if (!timeline) return;
        // A numeric value is a frame number, anything else a label. checkValue decides whether the
        // clip rests on that frame or plays on from it.
        uint32_t frame = value.isNumeric() ? static_cast<uint32_t>(scriptInt(value)) : timeline->getLabelFrame(value);
        if (property->checkValue)
            timeline->gotoAndStop(frame);
        else
            timeline->gotoAndPlay(frame);
    } else if (name.equals("tooltip")) {
        if (value.isEmpty()) return;
        tooltipText = value;
        removeStateTooltip(clip);
        showStateTooltip(clip, value);
        clip->setEnabled(true, false);
    } else if (name.equals("sparkle")) {
        listening.add(clip, QV::EVENT_ENTER_FRAME, this, &ObjectStateEntity::onEnterFrame);
        // The old sparkle goes whatever the value, so a state has at most one; "default" therefore
        // just removes it.
        dropSparkle();
        if (!value.equals("default")) makeSparkle(value, clip);
    }
}

// The kind completes the file name: "gold" loads "data//swf//sparkle_gold.qvf". Without art the
// state simply has no sparkle.
void ObjectStateEntity::makeSparkle(const QV::String& kind, QV::DisplayObject* clip) {
    QV::DisplayObject* sparkle = loadArt(QV::String("data//swf//sparkle_").concat(kind).concat(".qvf"));
    if (!sparkle) return;
    sparkleClip = sparkle;
    listening.add(sparkle, QV::EVENT_REMOVED, this, &ObjectStateEntity::onSparkleRemoved);
    sparkle->name = "sparkle";
    // The clip's origin is read once in global coordinates, because the sparkle is a child of the
    // user area and not of the clip. It does not follow a clip that moves later.
    QV::Point origin = clip->localToGlobal(QV::Point{0.0f, 0.0f});
    sparkle->setPosition(origin.x, origin.y);
    if (QV::Timeline* timeline = QV::timelineOf(sparkle)) timeline->gotoAndStop(0u);
    if (gameSession().userArea) gameSession().userArea->addChild(sparkle);
    sparkle->visible = 1;
    sparkle->setEnabled(false, false);
    gameSession().sparkleClips.push(sparkle);
}

// Clears the state's handle, the session's entry and the removal listener, but leaves the clip
// itself alive. The caller decides what becomes of the clip returned, which is null when there was
// none.
QV::DisplayObject* ObjectStateEntity::forgetSparkle() {
    QV::DisplayObject* sparkle = sparkleClip.get();
    sparkleClip.release();
    if (!sparkle) return nullptr;
    removeSparkleClip(sparkle);
    listening.remove(sparkle, QV::EVENT_REMOVED, this, &ObjectStateEntity::onSparkleRemoved);
    return sparkle;
}

void ObjectStateEntity::dropSparkle() {
    // Forgetting comes first: it takes off the removal listener, so removeFromParent does not lead
    // back into onSparkleRemoved.
    QV::DisplayObject* sparkle = forgetSparkle();
    if (!sparkle) return;
    sparkle->removeFromParent();
    QV::deleteLater(sparkle);
}

void ObjectStateEntity::wireEvent(XMLEntity* entity, QV::DisplayObject* clip) {
    auto* event = dynamic_cast<EventEntity*>(entity);
    if (!event) return;
    const QV::String& type = event->type;
    if (type.equals("click")) {
        clip->setEnabled(true, false);
        listening.add(clip, QV::EVENT_CLICK, this, &ObjectStateEntity::onActivate);
    } else if (type.equals("mouse_over")) {
        clip->setEnabled(true, false);
        listening.add(clip, QV::EVENT_ROLL_OVER, this, &ObjectStateEntity::onActivate);
    } else if (!type.equals("frame")) {
        // Unknown types leave the clip without a listener, while "click", "mouse_over" and "frame"
        // all go on to the enter-frame listener below.
        return;
    }
    listening.add(clip, QV::EVENT_ENTER_FRAME, this, &ObjectStateEntity::onEnterFrame);
}

// Mirrors the listeners that applyProperty and wireEvent put on the clip; one added there needs
// its removal here. Roll-over appears twice because it has two handlers, one for actions and one
// for the cursor.
void ObjectStateEntity::unwire(QV::DisplayObject* clip) {
    listening.remove(clip, QV::EVENT_ENTER_FRAME, this, &ObjectStateEntity::onEnterFrame);
    listening.remove(clip, QV::EVENT_CLICK, this, &ObjectStateEntity::onActivate);
    listening.remove(clip, QV::EVENT_ROLL_OVER, this, &ObjectStateEntity::onActivate);
    listening.remove(clip, QV::EVENT_ROLL_OVER, this, &ObjectStateEntity::onRollOver);
    listening.remove(clip, QV::EVENT_ROLL_OUT, this, &ObjectStateEntity::onRollOut);
}

// Gives back exactly the locks this state took, and none that a change of
// location has already taken back.
void ObjectStateEntity::disable() {
    QV::DisplayObject* clip = wired.get();
    // If another state has taken over the clip's record, that record stays.
    if (clip && stateByDisplay(clip) == this) unbindState(this);
    // The roll-out listener is about to go, so the cursor must be reset here or it would keep this
    // state's shape.
    if (hovered) {
        if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
        hovered = false;
    }
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    giveBackHolds();
    if (clip) removeStateTooltip(clip);
    tooltipText = "";
    debugLog(QV::String("Disabling state ").concat(id).c_str());
    if (owner && clip) {
        unwire(clip);
        // Undoes a "visible" property that hid the clip, so the next state starts from a shown
        // one.
        clip->visible = 1;
        removeStateTooltip(clip);
    }
    // Tested after unwire, so that listeners of others decide: a clip that something else still
    // listens on, such as a grab, stays enabled.
    if (clip && !listensForPointer(clip)) clip->setEnabled(false, false);
    dropSparkle();
    wired.release();
}

void ObjectStateEntity::onActivate(QV::Event*) {
    // While delays are pending the activation is dropped, not queued.
    if (gameSession().pendingDelays > 0) {
        debugLog("ha!");
        return;
    }
    debugLog("clicked on object");
    if (!owner) {
        debugLog("Target for object is not specified");
        return;
    }
    debugLog(owner->name.c_str());
    // A click also runs the roll-over's actions, and a roll-over the click's.
    for (const QV::Handle<XMLEntity>& h : handlesOf(findEntitiesByTag(this, "event"))) {
        // An earlier action may have removed this event; its handle then gives null and the event
        // is skipped.
        auto* event = dynamic_cast<EventEntity*>(h.get());
        if (event && (event->type.equals("click") || event->type.equals("mouse_over")))
            evaluateActions(event, event->element.get(), 0);
    }
}

// The frame events share lastFrame, so at most one runs per timeline frame.
void ObjectStateEntity::onEnterFrame(QV::Event*) {
    // Actions may destroy the timeline or this state, so both are held by handles and tested
    // before each event.
    QV::Handle<QV::Timeline> timeline(QV::timelineOf(wired.get()));
    if (!timeline.get()) return;
    auto frame = static_cast<int32_t>(timeline->currentFrame);
    // Still on the frame last acted on (a timeline at rest): every frame event is passed over.
    if (frame == lastFrame) return;
    QV::Handle<XMLEntity> self(this);
    for (const QV::Handle<XMLEntity>& h : handlesOf(findEntitiesByTag(this, "event"))) {
        if (!self.get() || !timeline.get()) return;
        auto* event = dynamic_cast<EventEntity*>(h.get());
        if (!event || !event->type.equals("frame")) continue;
        // A frame lower than the last means the timeline looped or jumped back, so events may run
        // again. With lastFrame 40 and frame 3, it becomes -1 and an event for frame 3 runs.
        if (frame < lastFrame) lastFrame = -1;
        if (frame == lastFrame) continue;
        // A number must equal the current frame exactly: a jump from 11 to 13 passes over an event
        // for 12.
        bool reached = event->value.isNumeric() ? frame == scriptInt(event->value)
                                                : timeline->getCurrentLabel().equals(event->value);
        if (!reached) continue;
        // Set before the actions run, since this state may be gone afterwards. A second event for
        // the same frame is then skipped.
        lastFrame = frame;
        evaluateActions(event, event->element.get(), 0);
    }
}

void ObjectStateEntity::setCursorOfProperties() {
    if (!gameSession().cursorObject) return;
    for (XMLEntity* e : findEntitiesByTag(this, "property")) {
        auto* property = dynamic_cast<PropertyEntity*>(e);
        // With several cursor properties the last one wins.
        if (property && property->name.equals("cursor")) gameSession().cursorObject->setCursor(property->value);
    }
}

void ObjectStateEntity::onRollOver(QV::Event*) {
    hovered = true;
    setCursorOfProperties();
}

void ObjectStateEntity::onRollOut(QV::Event*) {
    hovered = false;
    if (gameSession().cursorObject) gameSession().cursorObject->setCursor("default");
}

void ObjectStateEntity::applyCursorLater(int32_t) {
    if (!currentGame() || currentGame()->inputLockDepth == 0) setCursorOfProperties();
}

// Something else took the sparkle off the display, so the references are dropped and its deletion
// is left to others.
void ObjectStateEntity::onSparkleRemoved(QV::Event*) { forgetSparkle(); }
