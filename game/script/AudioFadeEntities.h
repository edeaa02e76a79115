#pragma once

#include <memory>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "audio" (a sound or a music track) and "fade" (scene objects faded in or out).

class AudioEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("audio"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    // Plays the sound or the music in its group with its fades; a music
    // track without a fade-out keeps one of 2 s from then on.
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
    // Fades the bound objects whose "id" its "setObject" elements list; the
    // element's other children run as actions each time one of them is done.
    void start();
    void onFaded();

    QV::String id{""};
    // "fadeIn" fades in; anything else fades out.
    QV::String type{""};
    // Seconds; the attribute is in milliseconds.
    float time = 0.0f;
    std::unique_ptr<QV::XML> element;
    // The "setObject" elements of the last start.
    std::vector<std::unique_ptr<QV::XML>> setObjects;
};
