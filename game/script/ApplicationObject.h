#pragma once

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Geometry.h"

// The application object (the stage) on which scripts put their pointer
// listeners; null without a runtime.
QV::DisplayObjectContainer* applicationObject();

// The pointer in whole stage pixels, as the cursor records it at every move.
QV::Point wholePointer();
