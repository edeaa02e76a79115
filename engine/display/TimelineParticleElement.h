#pragma once

#include "engine/display/TimelineInstanceElement.h"

namespace QV {

// What a symbol's name holds before the name of its particle effect.
inline constexpr char EFFECT_PREFIX[] = "pyro_";

// A track whose symbol names a particle effect after "pyro_": it shows the
// effect and drives its play time from the playhead. A symbol without
// "pyro_" is shown as a plain instance.
class TimelineParticleElement : public TimelineInstanceElement {
public:
    using TimelineInstanceElement::TimelineInstanceElement;

    // Adds the time the playhead moved (at least the elapsed time) to the
    // effect, then applies the keys.
    void update(float position, float elapsedMs) override;
    void activate() override;
    TimelineElement* clone() const override;

    // The position of the previous update; 0 until the first.
    float lastPosition = 0.0f;
};

}  // namespace QV
