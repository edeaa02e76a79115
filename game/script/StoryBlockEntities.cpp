#include "game/script/StoryBlockEntities.h"

BlockEntity::BlockEntity() { addEntityType(childTypes, "enterScreen", &createEntity<EnterScreenEntity>); }

void BlockEntity::parseAttributes(const QV::XML* element) { id = attributeOf(element, "id"); }

void BlockActionEntity::parseAttributes(const QV::XML* e) {
    blockId = attributeOf(e, "blockId");
    id = attributeOf(e, "id");
    element = keepElement(e);
}

void CloseWindowEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}

void EnterScreenEntity::load(const QV::XML* e) {
    repeat = !attributeOf(e, "repeat").equals("false");
    id = attributeOf(e, "id");
    element = keepElement(e);
}
