#include "game/script/NewHiddenObjectEntity.h"

#include "game/script/ScriptNumbers.h"

NewHiddenObjectEntity* currentHOLevel = nullptr;

void NewHiddenObjectEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    qty = scriptInt(attributeOf(e, "qty"));
    interactable = attributeOf(e, "interactable");
    element = keepElement(e);
}
