#pragma once

#include "game/script/InteractionEntity.h"

// "drag": a scene object picked up with a click, carried as the held item
// (the cursor's name is the object's name) and put back by the next click.
class DragInteraction : public InteractionEntity {
public:
    ~DragInteraction() override;
    void start() override;

    void onPickUp(QV::MouseEvent* event);
    void onDrop(QV::MouseEvent* event);
    void onWindowRemoved(QV::Event* event);

protected:
    void follow(float x, float y) override;

private:
    // A drag object still carried in the user area is deleted and the held item let go.
    void discardCarried();

    // Where the object lived before it was picked up.
    QV::Handle<QV::DisplayObjectContainer> homeParent;
    float homeX = 0.0f;
    float homeY = 0.0f;
};
