#pragma once

#include "game/script/TrackInteraction.h"

// "pump": a drawer worked back and forth; every 30 pixels of one pointer step
// advance a gauge by a frame, complete at its last frame (or on a release
// past the middle of the track).
class PumpInteraction : public TrackInteraction {
public:
    void start() override;

protected:
    void follow(float x, float y) override;

private:
    uint32_t gaugeFrame = 0;
    QV::Handle<QV::Sprite> pumpGauge;
};
