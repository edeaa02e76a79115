#pragma once

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"

namespace QV {

class Graphics;
class Timeline;

// The part of a sprite that holds its vector drawing, which it owns.
class Shape {
public:
    Shape();
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Deletes the drawing held so far and takes ownership of the new one.
    void replaceGraphics(Graphics* replacement);

    Handle<Graphics> graphics;
};

// A container with its own frame timeline and vector drawing. Shape is the
// first base so that the drawing is deleted last, after the container's and
// the display object's destruction.
class Sprite : public Shape, public DisplayObjectContainer {
public:
    // A new drawing and a new timeline that animates this sprite.
    Sprite();
    // Deletes the timeline first; its element objects are queued with the
    // other children.
    ~Sprite() override;
    // The timeline first, then the children (and event 3 when there are any).
    void update(float elapsedMs) override;
    bool isPointerTarget() const override { return true; }
    Sprite* asSprite() override { return this; }

    // Deletes the timeline held so far and takes ownership of the new one.
    void setTimeline(Timeline* replacement);
    // Stops the timeline at once, detaches the sprite and queues it for
    // deletion after the frame.
    void stopAndDeleteLater();

    Handle<Timeline> timeline;
};

}  // namespace QV
