/*
 * Keeps one instance of a library symbol under the owner while the track is active. Activation
 * creates the object and adopt places it, update poses it from the keys, and deactivation discards
 * it.
 */
#include "engine/display/TimelineInstanceElement.h"

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/SymbolLibrary.h"

namespace QV {

TimelineInstanceElement::TimelineInstanceElement(const String& symbol, uint32_t start, uint32_t length, int32_t depth,
                                                 const String& instanceName)
    : TimelineElement(start, length, depth), symbol(symbol), instanceName(instanceName) {}

void TimelineInstanceElement::update(float position, float) {
    // A held pose needs neither the keys nor the object.
    if (repeatsHeldPose(position)) return;
    if (DisplayObject* target = object.get()) poseFromKeys(target, position);
}

void TimelineInstanceElement::deactivate() {
    // Also forgets the held frame; otherwise update would skip posing the next object when the
    // playhead returns to the same frame.
    resetAppliedKeys();
    discard(object.get());
    object.release();
}

void TimelineInstanceElement::activate() {
    if (!owner || !library) return;
    adopt(library->createInstance(symbol.c_str()));
}

TimelineElement* TimelineInstanceElement::clone() const {
    auto* copy = new TimelineInstanceElement(symbol, start, length, depth, instanceName);
    copyTo(*copy);
    return copy;
}

void TimelineInstanceElement::adopt(DisplayObject* created) {
    // Set even when null, so update finds no target and leaves the keys alone.
    object = created;
    if (!created) return;
    created->depth = depth;
    created->name = instanceName;
    created->localMatrix = matrix;
    // Added last, once the depth that places it among the owner's children is set.
    owner->addChild(created);
}

void TimelineInstanceElement::copyTo(TimelineInstanceElement& copy) const {
    copy.library = library;
    copyKeysTo(copy);
}

}  // namespace QV
