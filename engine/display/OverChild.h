#pragma once

namespace QV {

class DisplayObject;
struct Event;

// Buttons whose roll-over look is a child named "over".

// Shows or hides the button's "over" child.
void setOverVisible(DisplayObject* button, bool visible);
// Listener bodies: the "over" child of the event's target.
void showOverChild(Event* event);
void hideOverChild(Event* event);
// Roll-over shows the button's "over", roll-out hides it.
void wireOverChild(DisplayObject* button);
void unwireOverChild(DisplayObject* button);

}  // namespace QV
