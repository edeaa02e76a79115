#include "game/script/MessageEntity.h"

void MessageEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    textKey = attributeOf(element, "text");
    type = attributeOf(element, "type");
    closeNode = keepChild(element, "close");
}
