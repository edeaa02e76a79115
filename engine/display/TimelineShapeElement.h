#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/display/TimelineElement.h"

namespace QV {

class Graphics;
class Sprite;

// A track showing a vector shape: a sprite drawing its own copy of the
// track's graphics. Shapes are never posed.
class TimelineShapeElement : public TimelineElement {
public:
    // Owns a new, empty graphics.
    TimelineShapeElement(uint32_t start, uint32_t length);
    ~TimelineShapeElement() override;

    // Stops the sprite's timeline, detaches the sprite and queues it for deletion.
    void deactivate() override;
    // Needs a live owner; the sprite goes on top of its children of depth 0.
    void activate() override;
    // The frames and a copy of the graphics only.
    TimelineElement* clone() const override;

    Handle<Graphics> graphics;
    Handle<Sprite> object;
};

}  // namespace QV
