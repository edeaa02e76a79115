#pragma once

#include "engine/display/Geometry.h"

namespace QV {
class DisplayObjectContainer;
}

// The straight-line distance between two points.
float pointDistance(const QV::Point& a, const QV::Point& b);

// Moves the container onto its first child's position and every child onto
// the container's origin, each axis unless locked, so the container turns and
// scales about what it shows. Does nothing for a container without children.
void centreOnFirstChild(QV::DisplayObjectContainer* container);
