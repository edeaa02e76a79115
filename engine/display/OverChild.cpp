/*
 * Switches a button's "over" child on and off as the pointer enters and leaves. The two listeners
 * look the child up from the event's target each time, so nothing is stored per button. Unwiring
 * must name the same event and function pairs as wiring did.
 */
#include "engine/display/OverChild.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Event.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartLooks.h"

namespace QV {

void setOverVisible(DisplayObject* button, bool visible) { setShown(childOf(button, "over"), visible); }

void showOverChild(Event* event) { setOverVisible(event->target, true); }
void hideOverChild(Event* event) { setOverVisible(event->target, false); }

void wireOverChild(DisplayObject* button) {
    if (!button) return;
    button->addEventListenerFunction(EVENT_ROLL_OVER, &showOverChild);
    button->addEventListenerFunction(EVENT_ROLL_OUT, &hideOverChild);
}

void unwireOverChild(DisplayObject* button) {
    if (!button) return;
    button->removeEventListenerFunction(EVENT_ROLL_OVER, &showOverChild);
    button->removeEventListenerFunction(EVENT_ROLL_OUT, &hideOverChild);
}

}  // namespace QV
