#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "HOLevel": a hidden-object level. Its "HOrequired" and "sublevel"
// children are read from the kept element.
class NewHiddenObjectEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("HOLevel"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    // How many list entries to pick.
    int32_t qty = 0;
    QV::String interactable{""};
    std::unique_ptr<QV::XML> element;
};

// The level that is running, null when none.
extern NewHiddenObjectEntity* currentHOLevel;
