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
    void start();
    // The "dialogText" and "dialogOption" actions run while this dialogue is the game's current one.
    void setText(const QV::XML* node);
    void addOption(const QV::XML* node);

    // The first "source" child.
    std::unique_ptr<QV::XML> source;
    QV::String id{""};
    int32_t x = 0;
    int32_t y = 0;
};
