#include "game/script/NewHiddenObjectEntity.h"

#include "game/script/ScriptNumbers.h"
#include "game/session/SessionArt.h"

NewHiddenObjectEntity* currentHOLevel = nullptr;

void NewHiddenObjectEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    qty = scriptInt(attributeOf(e, "qty"));
    interactable = attributeOf(e, "interactable");
    element = keepElement(e);
}

void NewHiddenObjectEntity::start() { logUnavailable("The hidden-object level"); }
