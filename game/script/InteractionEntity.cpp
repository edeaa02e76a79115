/*
 * Builds the mechanism for an "interaction" element and gives the mechanisms their common ground:
 * resolving the objects and windows their XML names, and following the pointer while a part is
 * held. A press leads to onGrab, which moves listening from the part to the application object;
 * each move then goes to follow() and the release to release(), which the mechanisms override.
 * complete() ends the pointer tracking and runs the element's "complete" actions.
 */
#include "game/script/InteractionEntity.h"

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/DragInteraction.h"
#include "game/script/PumpInteraction.h"
#include "game/script/RotatorInteraction.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SlideInteraction.h"
#include "game/script/WholePointer.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

XMLEntity* createInteraction(const QV::XML* element) {
    const QV::String type = attributeOf(element, "type");
    if (type.equals("drag")) return new DragInteraction();
    if (type.equals("slide")) return new SlideInteraction();
    if (type.equals("pump")) return new PumpInteraction();
    if (type.equals("rotator")) return new RotatorInteraction();
    return new InteractionEntity();
}

void InteractionEntity::parseAttributes(const QV::XML* e) {
    type = attributeOf(e, "type");
    physics = attributeOf(e, "physics");
    id = attributeOf(e, "id");
    rotations = scriptInt(attributeOf(e, "rotations"));
    element = keepElement(e);
}

QV::DisplayObjectContainer* InteractionEntity::locationArt() {
    // Without a game the error is logged; a game that has no screen yields null with no message.
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    if (!currentGame()) debugLog("ERROR: Screen inactive.");
    return screen ? screen->getDisplayContainer() : nullptr;
}

QV::String InteractionEntity::windowOf(const char* child) const {
    // The unique_ptrs own the nodes that getChild hands out, and a missing level falls through to
    // the empty string, which windowContainer answers with null.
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
    // Two keys are involved: the XML id finds the "object" element, then that element's name, not
    // its id, is searched for in the art.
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

void InteractionEntity::stopPointerListeners() {
    QV::DisplayObjectContainer* app = application.get();
    listening.remove(app, QV::EVENT_MOUSE_UP, this, &InteractionEntity::onRelease);
    listening.remove(app, QV::EVENT_MOUSE_MOVE, this, &InteractionEntity::onPointerMove);
}

void InteractionEntity::complete() {
    // Listeners go first, so no pointer event reaches the mechanism once its actions have begun.
    stopPointerListeners();
    std::unique_ptr<QV::XML> actions(element ? element->getChild("complete") : nullptr);
    if (actions) evaluateActions(this, actions.get(), 0);
}

void InteractionEntity::onGrab(QV::MouseEvent*) {
    QV::DisplayObjectContainer* app = QV::stageObject();
    // The press listener is taken off for the time of the hold and is not put back here, so a part
    // that can be grabbed again needs it added anew after its release.
    listening.remove(operated(), QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
    stopPointerListeners();
    application = app;
    listening.add(app, QV::EVENT_MOUSE_UP, this, &InteractionEntity::onRelease);
    listening.add(app, QV::EVENT_MOUSE_MOVE, this, &InteractionEntity::onPointerMove);
    QV::Point p = wholePointer();
    // The position at the press is the baseline from which a mechanism can measure the first
    // movement.
    pointerX = p.x;
    pointerY = p.y;
}

void InteractionEntity::onPointerMove(QV::MouseEvent*) {
    QV::Point p = wholePointer();
    // pointerX and pointerY are left alone here; a follow() that works with differences has to
    // update them itself.
    follow(p.x, p.y);
}

// The move and release listeners stay on until stopPointerListeners, complete or a new grab
// removes them, so release() has to see to that.
void InteractionEntity::onRelease(QV::MouseEvent*) { release(); }
