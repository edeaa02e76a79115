#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "minigame": hosts a puzzle, full screen or in a mini-screen.
class MinigameEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("minigame"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    // The puzzle's registry key.
    QV::String src{""};
    // "true": the mini-screen; anything else full screen.
    QV::String window{""};
    std::unique_ptr<QV::XML> element;
};
