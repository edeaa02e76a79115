#include "game/script/SpeechEntity.h"

#include "game/session/SessionArt.h"

void SpeechEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}

void SpeechEntity::start() { logUnavailable("The character speech"); }
