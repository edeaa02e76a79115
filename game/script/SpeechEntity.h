#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "speech": lines spoken by characters over the location.
class SpeechEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("speech"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    void start();

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};
