#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "interaction": a drag, slide, pump or rotator mechanism. Its first text
// field is the type, so actions compare `id` themselves.
class InteractionEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("interaction"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return type; }
    void start();

    QV::String type{""};
    QV::String physics{""};
    QV::String id{""};
    // Rotator: full turns needed.
    int32_t rotations = 0;
    std::unique_ptr<QV::XML> element;
};
