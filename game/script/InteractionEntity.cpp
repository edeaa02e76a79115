#include "game/script/InteractionEntity.h"

#include "game/script/ScriptNumbers.h"

void InteractionEntity::parseAttributes(const QV::XML* e) {
    type = attributeOf(e, "type");
    physics = attributeOf(e, "physics");
    id = attributeOf(e, "id");
    rotations = scriptInt(attributeOf(e, "rotations"));
    element = keepElement(e);
}
