#include "game/script/MessageEntity.h"

#include "game/session/SessionArt.h"

void MessageEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    textKey = attributeOf(element, "text");
    type = attributeOf(element, "type");
    closeNode = keepChild(element, "close");
}

void MessageEntity::show(const QV::String&) { logUnavailable("The message box"); }
