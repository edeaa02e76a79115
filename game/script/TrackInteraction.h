#pragma once

#include "game/script/InteractionEntity.h"

// What a slide and a pump share: an "item" moved along a track whose frames
// 0 and 1 place it at the two ends. Let go past the middle, it snaps to the
// far end and the mechanism is complete.
class TrackInteraction : public InteractionEntity {
public:
    ~TrackInteraction() override;

    void onSnapDone();
    void onItemRemoved(QV::Event* event);

protected:
    void release() override;
    // Reads the two ends of the track and finds its item.
    void readTrack(QV::Sprite* sprite);
    // Drops the item when it goes.
    void watchItem();
    void placeItem();
    static float distance(float ax, float ay, float bx, float by);

    QV::Handle<QV::Sprite> track;
    float directionX = 0.0f;
    float directionY = 0.0f;
    // The item at the start end and at the far end.
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
};
