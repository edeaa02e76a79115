#pragma once

#include "game/script/InteractionEntity.h"

// "rotator": a knob turned a number of full turns ("rotations"), a gauge
// following. Let go, it keeps following the pointer until it completes.
class RotatorInteraction : public InteractionEntity {
public:
    void start() override;

protected:
    void follow(float x, float y) override;

private:
    QV::Handle<QV::Sprite> gauge;
    uint32_t gaugeFrame = 0;
    int32_t turns = 0;
};
