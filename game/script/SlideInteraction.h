#pragma once

#include "game/script/TrackInteraction.h"

// "slide": a part dragged along a straight track; released past the middle
// it snaps to the far end and the mechanism is complete.
class SlideInteraction : public TrackInteraction {
public:
    void start() override;

protected:
    void follow(float x, float y) override;
    // The track object, which the player grabs.
    QV::DisplayObject* operated() const override;

private:
    QV::Handle<QV::DisplayObjectContainer> trackObject;
};
