#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "section": requirements and actions that stay XML; it creates no child
// entities, also for children that are registered element names.
class SectionEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("section"); }
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};
