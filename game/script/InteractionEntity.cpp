#include "game/script/InteractionEntity.h"

#include "game/script/ScriptNumbers.h"
#include "game/session/SessionArt.h"

void InteractionEntity::parseAttributes(const QV::XML* e) {
    type = attributeOf(e, "type");
    physics = attributeOf(e, "physics");
    id = attributeOf(e, "id");
    rotations = scriptInt(attributeOf(e, "rotations"));
    element = keepElement(e);
}

void InteractionEntity::start() { logUnavailable("The interaction"); }
