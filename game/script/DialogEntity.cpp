#include "game/script/DialogEntity.h"

#include "game/script/ScriptNumbers.h"

void DialogEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    x = scriptInt(attributeOf(element, "x"));
    y = scriptInt(attributeOf(element, "y"));
    source = keepChild(element, "source");
}
