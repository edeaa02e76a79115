#include "game/script/AudioFadeEntities.h"

#include "game/script/ScriptNumbers.h"
#include "game/session/SessionArt.h"

void AudioEntity::parseAttributes(const QV::XML* element) {
    id = attributeOf(element, "id");
    type = attributeOf(element, "type");
    src = attributeOf(element, "src");
    channel = attributeOf(element, "channel");
    loop = attributeOf(element, "loop").equals("true");
    fadeIn = scriptFloat(attributeOf(element, "fadeIn"));
    fadeOut = scriptFloat(attributeOf(element, "fadeOut"));
    volume = scriptFloat(attributeOf(element, "volume"));
    if (volume == 0.0f) volume = 1.0f;
}

void FadeEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    type = attributeOf(e, "type");
    time = scriptFloat(attributeOf(e, "time")) / 1000.0f;
    element = keepElement(e);
}

void AudioEntity::start() { logUnavailable("Script audio"); }

void FadeEntity::start() { logUnavailable("The script fade"); }
