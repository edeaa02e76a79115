#include "game/script/SceneObjectEntities.h"

#include "game/session/SessionArt.h"

ObjectEntity::ObjectEntity() { addEntityType(childTypes, "state", &createEntity<ObjectStateEntity>); }

void ObjectEntity::parseAttributes(const QV::XML* element) {
    name = attributeOf(element, "name");
    id = attributeOf(element, "id");
}

ObjectStateEntity::ObjectStateEntity() {
    addEntityType(childTypes, "property", &createEntity<PropertyEntity>);
    addEntityType(childTypes, "event", &createEntity<EventEntity>);
}

void ObjectStateEntity::parseAttributes(const QV::XML* element) { id = attributeOf(element, "id"); }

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
    element = keepElement(e);
}

void ObjectEntity::setState(const QV::String&) { logUnavailable("The scene object state"); }
