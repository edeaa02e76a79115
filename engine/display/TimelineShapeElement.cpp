/*
 * Shows a vector drawing as a sprite that exists only while the track is active. The track keeps
 * the master graphics and each activation gives a new sprite its own clone, so deleting the sprite
 * leaves the master intact.
 */
#include "engine/display/TimelineShapeElement.h"

#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace QV {

TimelineShapeElement::TimelineShapeElement(uint32_t start, uint32_t length)
    : TimelineElement(start, length, 0), graphics(new Graphics()) {}

TimelineShapeElement::~TimelineShapeElement() { graphics.deleteTarget(); }

void TimelineShapeElement::deactivate() {
    if (Sprite* sprite = object.get()) {
        // The sprite lives on until the deletion queue runs, so its timeline is stopped now.
        if (Timeline* t = sprite->timeline.get()) t->playing = false;
        discard(sprite);
    }
    object.release();
}

void TimelineShapeElement::activate() {
    DisplayObjectContainer* target = owner.get();
    if (!target) return;
    auto* sprite = new Sprite();
    if (Graphics* drawing = graphics.get()) sprite->replaceGraphics(drawing->clone());
    object = sprite;
    target->addChild(sprite);
}

TimelineElement* TimelineShapeElement::clone() const {
    auto* copy = new TimelineShapeElement(start, length);
    if (Graphics* drawing = graphics.get()) {
        // The constructor already made an empty graphics; it must go before the handle is pointed
        // at the clone.
        copy->graphics.deleteTarget();
        copy->graphics = drawing->clone();
    }
    return copy;
}

}  // namespace QV
