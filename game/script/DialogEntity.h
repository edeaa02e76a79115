#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "dialog": a conversation whose lines and choices come from its "source" child.
class DialogEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("dialog"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    // The first "source" child.
    std::unique_ptr<QV::XML> source;
    QV::String id{""};
    int32_t x = 0;
    int32_t y = 0;
};
