/*
 * Sets visibility, mouse response, colour and stacking directly on a display object, with null
 * parts ignored.
 */
#include "engine/display/PartLooks.h"

#include "engine/display/DisplayObjectContainer.h"

namespace QV {

void setShown(DisplayObject* part, bool shown) {
    if (part) part->visible = shown ? 1 : 0;
}

void setMouse(DisplayObject* part, bool enabled) {
    if (part) part->setEnabled(enabled, false);
}

void setOpacity(DisplayObject* part, float alpha) {
    if (part) part->alpha = alpha;
}

void tint(DisplayObject* part, float r, float g, float b, float a) {
    if (!part) return;
    part->colorMultiplier[0] = r;
    part->colorMultiplier[1] = g;
    part->colorMultiplier[2] = b;
    part->colorMultiplier[3] = a;
}

// Relies on addChild moving a child its parent already holds to the top. A part without a parent
// stays as it is.
void raise(DisplayObject* part) {
    if (DisplayObjectContainer* parent = part ? part->getParent() : nullptr) parent->addChild(part);
}

}  // namespace QV
