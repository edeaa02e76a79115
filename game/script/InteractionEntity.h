#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
}
class ObjectEntity;

// "interaction": a hand-operated mechanism of a location or a close-up. Its
// "type" picks the mechanism's class when the element is made
// (`createInteraction`): "drag", "slide", "pump" or "rotator"; any other type
// makes this base, which stays inert. The pointer listeners sit on the
// application object while the part is held.
// Its first text field is the type, so actions compare `id` themselves.
class InteractionEntity : public XMLEntity {
public:
    static constexpr uint32_t kLastGaugeFrame = 99;

    bool isType(const QV::String& name) const override { return name.equals("interaction"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return type; }

    // Arms the mechanism.
    virtual void start() {}
    // Drops the pointer listeners and runs the "complete" actions.
    void complete();

    // Slide, pump and rotator: the part is held from a press until its release.
    void onGrab(QV::MouseEvent* event);
    void onPointerMove(QV::MouseEvent* event);
    void onRelease(QV::MouseEvent* event);

    QV::String type{""};
    QV::String physics{""};
    QV::String id{""};
    int32_t rotations = 0;
    std::unique_ptr<QV::XML> element;

    // What the mechanisms show of their state, whichever the mechanism.
    // Drag, pump, rotator: the operated object.
    QV::Handle<QV::DisplayObject> object;
    // Rotator: the object as a sprite, whose frames show its angle.
    QV::Handle<QV::Sprite> knob;
    float turned = 0.0f;
    float lastAngle = 0.0f;
    // Slide and pump: the part moved along the track, how far it may go and how far it went.
    QV::Handle<QV::DisplayObject> item;
    float trackLength = 0.0f;
    float progress = 0.0f;

protected:
    // Where a held part goes with the pointer (in whole pixels).
    virtual void follow(float /*x*/, float /*y*/) {}
    // The held part is let go.
    virtual void release() {}
    // What the player grabs.
    virtual QV::DisplayObject* operated() const { return object.get(); }

    // The location's art, or null after "ERROR: Screen inactive.".
    static QV::DisplayObjectContainer* locationArt();
    // The first "object" element in scope whose id the "setObject" of the child names.
    ObjectEntity* findObjectEntity(const char* child) const;
    // The display object of the "object" element that the "setObject" of the
    // child names, in the container; null when anything is missing.
    QV::DisplayObject* findObject(const char* child, QV::DisplayObjectContainer* container) const;
    // The display container of the "window" element of that id, or null.
    QV::DisplayObjectContainer* windowContainer(const QV::String& windowId) const;
    // The "window" attribute of the "setObject" of the child.
    QV::String windowOf(const char* child) const;

    void stopPointerListeners();

    // Where the pointer listeners were added.
    QV::Handle<QV::DisplayObjectContainer> application;
    // The pointer when last looked at while held.
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    QV::ListenerRegistration listening;
};

// The entity for an "interaction" element: the class of its type's mechanism.
XMLEntity* createInteraction(const QV::XML* element);
