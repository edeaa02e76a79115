#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

namespace QV {
class Sprite;
}
class ObjectEntity;

// "interaction": a hand-operated mechanism of a location or a close-up.
//  - "drag": a scene object picked up with a click, carried as the held item
//    (the cursor's name is the object's name) and put back by the next click;
//  - "slide": a part dragged along a straight track; released past the
//    middle it snaps to the far end and the mechanism is complete;
//  - "pump": a drawer worked back and forth; every 30 pixels of one pointer
//    step advance a gauge by a frame, complete at frame 99 (or on a release
//    past the middle of the track);
//  - "rotator": a knob turned a number of full turns, a gauge following.
// The pointer listeners sit on the application object while the part is held.
// Its first text field is the type, so actions compare `id` themselves.
class InteractionEntity : public XMLEntity {
public:
    ~InteractionEntity() override;
    bool isType(const QV::String& name) const override { return name.equals("interaction"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return type; }

    // Arms the mechanism by its type; an unknown type leaves it inert.
    void start();
    // Drops the pointer listeners and runs the "complete" actions.
    void complete();

    void onPickUp(QV::MouseEvent* event);
    void onDrop(QV::MouseEvent* event);
    void onGrab(QV::MouseEvent* event);
    void onPointerMove(QV::MouseEvent* event);
    void onRelease(QV::MouseEvent* event);
    void onSnapDone();
    void onWindowRemoved(QV::Event* event);
    void onItemRemoved(QV::Event* event);

    QV::String type{""};
    QV::String physics{""};
    QV::String id{""};
    std::unique_ptr<QV::XML> element;

    // Drag, pump, rotator: the operated object.
    QV::Handle<QV::DisplayObject> object;
    // Drag: where the object lived before it was picked up.
    QV::Handle<QV::DisplayObjectContainer> homeParent;
    // Rotator: the object as a sprite, whose frames show its angle; the gauge.
    QV::Handle<QV::Sprite> knob;
    QV::Handle<QV::Sprite> gauge;
    int32_t rotations = 0;
    int32_t turns = 0;
    float turned = 0.0f;
    float lastAngle = 0.0f;
    // Pump and rotator.
    uint32_t gaugeFrame = 0;
    QV::Handle<QV::Sprite> pumpGauge;
    // Slide and pump: frames 0 and 1 of the track place its "item" at the two ends.
    QV::Handle<QV::Sprite> track;
    QV::Handle<QV::DisplayObject> item;
    QV::Handle<QV::DisplayObjectContainer> trackObject;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    float trackLength = 0.0f;
    float directionX = 0.0f;
    float directionY = 0.0f;
    float progress = 0.0f;
    // Slide and pump: the item at the start end (drag: the object's home position).
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;

private:
    // The first "object" element in scope whose id the "setObject" of the child names.
    ObjectEntity* findObjectEntity(const char* child) const;
    // The display object of the "object" element that the "setObject" of the
    // child names, in the container; null when anything is missing.
    QV::DisplayObject* findObject(const char* child, QV::DisplayObjectContainer* container) const;
    // The display container of the "window" element of that id, or null.
    QV::DisplayObjectContainer* windowContainer(const QV::String& windowId) const;
    // The "window" attribute of the "setObject" of the child.
    QV::String windowOf(const char* child) const;
    // Reads the two ends of the track and finds its item.
    void readTrack(QV::Sprite* sprite);
    // What the player grabs: the track object for a slide, the object otherwise.
    QV::DisplayObject* operated() const;
    void listen(QV::DisplayObject* on, int32_t type, void (InteractionEntity::*method)(QV::MouseEvent*));
    void forget(QV::DisplayObject* on, int32_t type, void (InteractionEntity::*method)(QV::MouseEvent*));
    void stopPointerListeners();
    void moveSlide(float x, float y);
    void movePump(float x, float y);
    void moveRotator(float x, float y);
    void placeItem();
    // A drag object still carried in the user area is deleted and the held item let go.
    void discardCarried();

    // Where the pointer listeners were added.
    QV::Handle<QV::DisplayObjectContainer> application;
    // The window container watched for removal, and the object watched for it (pump).
    QV::Handle<QV::DisplayObjectContainer> watchedWindow;
    QV::Handle<QV::DisplayObject> watchedObject;
    QV::Handle<QV::DisplayObject> watchedItem;
};
