#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "cutscene": a film or video with subtitles.
class CutsceneEntity : public XMLEntity {
public:
    CutsceneEntity() = default;
    ~CutsceneEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("cutscene"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    QV::String src{""};
    std::unique_ptr<QV::XML> element;
    // The "cutsceneText" children, owned, in document order.
    QV::Array<QV::XML*> texts;
};
