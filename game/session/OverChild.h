#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/display/Event.h"

// The roll-over look of an artist's button: its child "over" shows while the
// pointer is on it.
void setOverChildVisible(QV::DisplayObject* button, bool visible);
// Listener bodies on the event's target.
void showOverChild(QV::Event* event);
void hideOverChild(QV::Event* event);
