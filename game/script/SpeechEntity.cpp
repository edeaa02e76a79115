#include "game/script/SpeechEntity.h"

void SpeechEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}
