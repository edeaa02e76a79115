/*
 * Plays sounds and music for "audio" elements and fades scene objects for "fade" elements. Parsing
 * fills the fields that start() later works from. A fade gives each matching object an alpha tween
 * of its own, and the end of each tween leads through fadeFinished to onFaded, so three matching
 * objects run the element's actions three times.
 */
#include "game/script/AudioFadeEntities.h"

#include "engine/core/DebugLog.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/EntityCompletion.h"
#include "game/script/SceneObjectEntities.h"
#include "game/script/ScriptNumbers.h"

namespace {

constexpr float kDefaultMusicFadeOut = 2.0f;

// The completion takes a plain function on the base class, hence the cast back to FadeEntity.
void fadeFinished(XMLEntity* entity) {
    if (auto* fade = dynamic_cast<FadeEntity*>(entity)) fade->onFaded();
}

}  // namespace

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

void AudioEntity::start() {
    if (type.equals("sound")) {
        debugLog(src.c_str());
        debugLog(channel.c_str());
        QV::playSound(src, channel, volume);
        QV::fadeInSoundGroup(channel, fadeIn);
        QV::ensureSoundGroup(channel);
    } else if (type.equals("music")) {
        QV::playMusic(src, channel, loop, volume, false);
        if (fadeIn > 0.0f) QV::fadeInMusicGroup(channel, fadeIn);
        if (fadeOut == 0.0f) fadeOut = kDefaultMusicFadeOut;
        QV::setMusicGroupFadeOut(channel, fadeOut);
    }
}

void FadeEntity::start() {
    bool fadingIn = type.equals("fadeIn");
    setObjects.clear();
    // Without an element or its "objects" child the list stays empty: nothing fades, and the
    // actions do not run either.
    std::unique_ptr<QV::XML> objects(element ? element->getChild("objects") : nullptr);
    if (objects) {
        for (QV::XML* s : objects->getChildrenByName("setObject")) setObjects.emplace_back(s);
    }
    QV::Array<XMLEntity*> candidates = findEntitiesByTag(this, "object");
    for (const std::unique_ptr<QV::XML>& setObject : setObjects) {
        QV::String wanted = setObject->getAttribute("id");
        for (XMLEntity* candidate : candidates) {
            auto* object = dynamic_cast<ObjectEntity*>(candidate);
            QV::DisplayObject* display = object ? object->getDisplay() : nullptr;
            if (!display || !object->id.equals(wanted)) continue;
            // Set at once, so the tween covers the full range whatever alpha the object had
            // before.
            display->alpha = fadingIn ? 0.0f : 1.0f;
            // The location may unload before the fade ends.
            QV::addTween(QV::makeTween(display, time, {{QV::TWEEN_ALPHA, fadingIn ? 1.0f : 0.0f}}, QV::EASE_LINEAR,
                                       entityCompletion(this, display, &fadeFinished)));
        }
    }
}

// The "objects" child is met here too, but the interpreter knows it as an element part and passes
// over it without logging.
void FadeEntity::onFaded() { evaluateActions(this, element.get(), 0); }
