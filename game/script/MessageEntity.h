#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// "message": a line of text in a band over the location.
class MessageEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("message"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }
    // Shows the box with the text of the key, or of `textKey` when the key is empty.
    void show(const QV::String& key);

    QV::String id{""};
    // The first "close" child: its children run when the box closes.
    std::unique_ptr<QV::XML> closeNode;
    // A string-table key.
    QV::String textKey{""};
    QV::String type{""};
};
