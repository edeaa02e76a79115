#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "tutorial": a panel that explains one step to the player.
class TutorialEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("tutorial"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    // Shown over the marked area; "default" when the attribute is empty.
    QV::String cursor{""};
    QV::String textId{""};
    QV::String artPath{""};
    QV::String target{""};
    // "specific": only a click inside the panel's "clickArea" finishes it.
    QV::String clickMode{""};
    // The "finish" child, else the "finished" one.
    std::unique_ptr<QV::XML> finishActions;
    std::unique_ptr<QV::XML> element;
};
