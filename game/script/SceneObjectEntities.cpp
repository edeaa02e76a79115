/*
 * Ties a named clip in a location or window to the states its script gives it, and reads the
 * properties and events those states consist of. ObjectEntity::enable() finds the clip, picks the
 * state whose stored value matches, or else the first, and hands it to setCurrentState(). That
 * method is the one path by which a state becomes current: it disables the old state, enables the
 * new and stores the choice for the next visit.
 */
#include "game/script/SceneObjectEntities.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/StoryBlockEntities.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

ObjectEntity::ObjectEntity() { addEntityType(childTypes, "state", &createEntity<ObjectStateEntity>); }

void ObjectEntity::parseAttributes(const QV::XML* element) {
    name = attributeOf(element, "name");
    id = attributeOf(element, "id");
}

// A window is looked for two levels up, since the object's direct parent stands between them; null
// when the grandparent is something else.
XMLEntity* ObjectEntity::enclosingWindow() const {
    XMLEntity* grandparent = parent ? parent->parent : nullptr;
    return dynamic_cast<WindowEntity*>(grandparent);
}

XMLEntity* ObjectEntity::findOwningBlock() const {
    if (dynamic_cast<BlockEntity*>(parent)) return parent;
    XMLEntity* window = enclosingWindow();
    if (window && dynamic_cast<BlockEntity*>(window->parent)) return window->parent;
    return nullptr;
}

QV::String ObjectEntity::locationKey() const {
    QV::String key("");
    if (gameSession().currentScreen) {
        QV::DisplayObjectContainer* art = gameSession().currentScreen->getDisplayContainer();
        key = art ? art->name : gameSession().currentScreen->getScreenId();
    }
    // Objects in a window get keys of their own: art "attic" and window "w1" give "atticw1".
    if (XMLEntity* window = enclosingWindow()) key.append(getId(window));
    return key;
}

QV::String ObjectEntity::storedValue(const ObjectStateEntity* state) const {
    QV::String stateId = getId(state);
    XMLEntity* block = findOwningBlock();
    if (!block) return stateId;
    // State "open" in block "b3" is stored as "b3_open", so an equal id from another block is not
    // taken for it.
    return getId(block).concat("_").concat(stateId);
}

void ObjectEntity::enable() {
    QV::DisplayObjectContainer* layer = findContainerDisplay();
    QV::DisplayObject* clip = QV::childOf(layer, name);
    if (!clip) {
        debugLog(QV::String("ERROR: Unable to find object '").concat(name).concat("'").c_str());
        return;
    }
    display = clip;
    QV::Array<XMLEntity*> states = findEntitiesByTag(this, "state");
    for (XMLEntity* e : states) {
        // Every state needs its owner before it is enabled, because it reaches the clip through
        // it.
        if (auto* state = dynamic_cast<ObjectStateEntity*>(e)) state->owner = this;
    }
    if (states.empty()) return;
    auto* chosen = dynamic_cast<ObjectStateEntity*>(states[0]);
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
    } else {
        QV::String stored = getScreenValue(name, locationKey());
        for (XMLEntity* e : states) {
            auto* state = dynamic_cast<ObjectStateEntity*>(e);
            if (state && storedValue(state).equals(stored)) {
                chosen = state;
                break;
            }
        }
    }
    setCurrentState(chosen);
}

void ObjectEntity::disable() {
    if (!currentState) return;
    ObjectStateEntity* old = currentState;
    // Cleared first, so that a call arriving while the old state shuts down finds no current
    // state.
    currentState = nullptr;
    old->disable();
}

void ObjectEntity::setState(const QV::String& stateId) {
    for (XMLEntity* e : findEntitiesByTag(this, "state")) {
        QV::String candidate = getId(e);
        debugLog(QV::String("state: ").concat(candidate).c_str());
        auto* state = dynamic_cast<ObjectStateEntity*>(e);
        if (state && candidate.equals(stateId)) {
            setCurrentState(state);
            return;
        }
    }
}

// Without a location there is no key to store under: the state is only shown.
void ObjectEntity::setCurrentState(ObjectStateEntity* state) {
    if (!display.get() || !state) return;
    // The old state must go first: both work on the same clip, and its disable() would otherwise
    // strip what the new one had set up.
    if (currentState) currentState->disable();
    currentState = state;
    state->enable();
    if (gameSession().currentScreen) setScreenValue(locationKey(), name, storedValue(state));
    ++gameSession().itemUseCount;
}

void PropertyEntity::load(const QV::XML* element) {
    name = attributeOf(element, "name");
    value = attributeOf(element, "value");
    play = attributeOf(element, "play");
    checkValue = attributeOf(element, "check_value").equals("1");
    style = attributeOf(element, "style");
}

void EventEntity::load(const QV::XML* e) {
    type = attributeOf(e, "type");
    if (type.equals("frame")) value = attributeOf(e, "value");
    // Kept because the actions inside the element are read later, each time the event fires.
    element = keepElement(e);
}
