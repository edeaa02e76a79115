#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "section": requirements and actions that stay XML; it creates no child
// entities, also for children that are registered element names. Its
// "requirement" children decide whether its "failed" actions run, or its own
// actions followed by its "passed" ones.
class SectionEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("section"); }
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};

// Whether every "requirement" child of the element holds; true when there is none.
bool checkRequirements(const QV::XML* element);

// Runs the section with itself as the scope: 0 when an action list it ran
// was suspended, otherwise 1, or 2 when its requirements held and it has no
// action of its own.
int32_t runSection(SectionEntity* section);
