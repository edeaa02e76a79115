#include "game/script/DialogEntity.h"

#include "game/script/ScriptNumbers.h"
#include "game/session/SessionArt.h"

void DialogEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    x = scriptInt(attributeOf(element, "x"));
    y = scriptInt(attributeOf(element, "y"));
    source = keepChild(element, "source");
}

void DialogEntity::start() { logUnavailable("The dialogue"); }

void DialogEntity::setText(const QV::XML*) { logUnavailable("The dialogue text"); }

void DialogEntity::addOption(const QV::XML*) { logUnavailable("The dialogue option"); }
