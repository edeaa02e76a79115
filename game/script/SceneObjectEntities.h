#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// A scene object ("object"), its states ("state") and what a state holds:
// "property" and "event".

class ObjectEntity : public XMLEntity {
public:
    ObjectEntity();
    bool isType(const QV::String& name) const override { return name.equals("object"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return name; }
    // Makes the state of that id current.
    void setState(const QV::String& stateId);

    // The instance name of the object's clip in the art.
    QV::String name{""};
    QV::String id{""};
};

// Known only inside "object".
class ObjectStateEntity : public XMLEntity {
public:
    ObjectStateEntity();
    bool isType(const QV::String& name) const override { return name.equals("state"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
};

// Known only inside "state". Creates no child entities.
class PropertyEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("property"); }
    const QV::String& idField() const override { return name; }

    QV::String name{""};
    QV::String value{""};
    QV::String play{""};
    // "check_value" exactly "1".
    bool checkValue = false;
    QV::String style{""};
};

// Known only inside "state". Creates no child entities; its children are
// the actions run when the event happens.
class EventEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("event"); }
    const QV::String& idField() const override { return type; }

    // "click", "mouse_over" or "frame".
    QV::String type{""};
    std::unique_ptr<QV::XML> element;
    // Read only for the type "frame".
    QV::String value{""};
};
