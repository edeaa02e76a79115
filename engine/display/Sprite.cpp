/*
 * Creates the drawing and the timeline a sprite owns, deletes them when they are replaced or the
 * sprite goes, and passes elapsed time to the timeline.
 */
#include "engine/display/Sprite.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/Graphics.h"
#include "engine/display/Timeline.h"

namespace QV {

Shape::Shape() : graphics(new Graphics()) {}

Shape::~Shape() { graphics.deleteTarget(); }

void Shape::replaceGraphics(Graphics* replacement) {
    graphics.deleteTarget();
    graphics = replacement;
}

Sprite::Sprite() : timeline(new Timeline(this)) {}

Sprite::~Sprite() { timeline.deleteTarget(); }

void Sprite::update(float elapsedMs) {
    if (Timeline* t = timeline.get()) t->update(elapsedMs);
    DisplayObjectContainer::update(elapsedMs);
}

void Sprite::setTimeline(Timeline* replacement) {
    // Without this check, setting the timeline already held would delete it and then store the
    // dead pointer.
    if (timeline.get() == replacement) return;
    timeline.deleteTarget();
    timeline = replacement;
}

void Sprite::stopAndDeleteLater() {
    if (Timeline* t = timeline.get()) t->playing = false;
    removeFromParent();
    deleteLater(this);
}

}  // namespace QV
