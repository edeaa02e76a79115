#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "audio" (a sound or a music track) and "fade" (scene objects faded in or out).

class AudioEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("audio"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    // "sound" or "music".
    QV::String type{""};
    QV::String src{""};
    // The sound group.
    QV::String channel{""};
    bool loop = false;
    // Seconds.
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    // A volume that reads as 0, also an absent one, plays at full volume.
    float volume = 1.0f;
};

class FadeEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("fade"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    // "fadeIn" fades in; anything else fades out.
    QV::String type{""};
    // Seconds; the attribute is in milliseconds.
    float time = 0.0f;
    std::unique_ptr<QV::XML> element;
};
