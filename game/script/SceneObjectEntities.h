#pragma once

#include <memory>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/session/GameHold.h"
#include "game/script/XMLEntity.h"

class ObjectStateEntity;

// A scene object ("object"), its states ("state") and what a state holds:
// "property" and "event". An object binds the clip of its name in the art
// and has one current state at a time, which styles the clip and wires its
// events; the current state is stored per location in the game state and
// restored on the next visit.

class ObjectEntity : public XMLEntity {
public:
    ObjectEntity();
    // Binds the clip and makes the stored state current (the first on a first visit).
    void enable() override;
    // Disables the current state; the clip stays bound.
    void disable() override;
    bool isType(const QV::String& name) const override { return name.equals("object"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return name; }

    // Makes the first state of that id current; no match changes nothing.
    void setState(const QV::String& stateId);
    // With the clip bound: the old state is disabled, the new one enabled
    // and stored, and the item-use count raised.
    void setCurrentState(ObjectStateEntity* state);

    // The stored keys: the location art's name (followed by the window's id
    // inside a window's content) and the clip's name.
    QV::String locationKey() const;
    // The owning block's id, "_" and the state's id; the state's id alone without a block.
    QV::String storedValue(const ObjectStateEntity* state) const;
    // The parent block, or the block holding the window whose content holds the object.
    XMLEntity* findOwningBlock() const;
    QV::DisplayObject* getDisplay() const { return display.get(); }

    // The instance name of the object's clip in the art.
    QV::String name{""};
    QV::String id{""};
    // The bound clip; it belongs to the art.
    QV::Handle<QV::DisplayObject> display;
    // One of the object's own states, or null.
    ObjectStateEntity* currentState = nullptr;

private:
    // The window whose content holds the object, or null.
    XMLEntity* enclosingWindow() const;
};

// Known only inside "object".
class ObjectStateEntity : public XMLEntity {
public:
    ObjectStateEntity();
    ~ObjectStateEntity() override;
    void enable() override;
    void disable() override;
    bool isType(const QV::String& name) const override { return name.equals("state"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    ObjectEntity* owner = nullptr;
    // The timeline frame at which a frame event last ran; -1 for none.
    int32_t lastFrame = -1;
    bool hovered = false;
    // The clip that sparkles on the object, owned; null when none.
    QV::Handle<QV::DisplayObject> sparkleClip;
    // The key of the state's tooltip while it is enabled, empty otherwise.
    QV::String tooltipText{""};

    void onActivate(QV::Event* event);
    void onEnterFrame(QV::Event* event);
    void onRollOver(QV::Event* event);
    void onRollOut(QV::Event* event);
    void onSparkleRemoved(QV::Event* event);
    void applyCursorLater(int32_t);

private:
    void applyProperty(XMLEntity* property, QV::DisplayObject* clip);
    void wireEvent(XMLEntity* event, QV::DisplayObject* clip);
    void makeSparkle(const QV::String& kind, QV::DisplayObject* clip);
    void dropSparkle();
    // Lets go of the sparkle clip without deleting it; null when there was none.
    QV::DisplayObject* forgetSparkle();
    void unwire(QV::DisplayObject* clip);
    void setCursorOfProperties();
    // The input locks at once, the cinematic entries 1500 ms later.
    void giveBackHolds();

    // The clip the state's listeners were added to.
    QV::Handle<QV::DisplayObject> wired;
    // The input locks and cinematic entries the state took.
    std::vector<GameHold> inputLocks;
    std::vector<GameHold> cinematicEntries;

    QV::ListenerRegistration listening;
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

// The state enabled on a clip, or null. Records are kept by handles, so a
// clip or a state that has gone is never answered.
ObjectStateEntity* stateByDisplay(const QV::DisplayObject* display);

// Takes every occurrence of the clip out of the list.
void removeSparkleClip(const QV::DisplayObject* clip);
