#pragma once

#include "engine/display/Geometry.h"

// The pointer in whole stage pixels, as the cursor records it at every move.
QV::Point wholePointer();
