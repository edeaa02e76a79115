#include "game/script/MinigameEntity.h"

#include "game/session/SessionArt.h"

void MinigameEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    window = attributeOf(e, "window");
    element = keepElement(e);
}

void MinigameEntity::start() { logUnavailable("The puzzle"); }
