/*
 * Shows a particle effect and feeds it play time from the playhead, so that the effect keeps up
 * when the timeline skips ahead. The effect gathers this as pending time, which activation starts
 * at zero.
 */
#include "engine/display/TimelineParticleElement.h"

#include <algorithm>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/TrackDrivenEffect.h"

namespace QV {

namespace {
// sizeof counts the closing zero byte: 6 - 1 = 5 for "pyro_".
constexpr int32_t EFFECT_PREFIX_LENGTH = sizeof EFFECT_PREFIX - 1;
}  // namespace

void TimelineParticleElement::update(float position, float elapsedMs) {
    DisplayObject* target = object.get();
    if (!target) return;
    // Zero means no update yet, so a first update at position 40 counts as no movement, not as 40
    // frames.
    if (lastPosition == 0.0f) lastPosition = position;
    float moved = position - lastPosition;
    lastPosition = position;
    float time = elapsedMs;
    // A jump of 3 frames adds at least 3 * FRAME_MS; a playhead standing still or moving back adds
    // just the elapsed time.
    if (moved > 0.0f) time = std::max(elapsedMs, static_cast<float>(moved * FRAME_MS));
    if (auto* effect = dynamic_cast<TrackDrivenEffect*>(target)) effect->addPendingTime(time);
    poseFromKeys(target, position);
}

void TimelineParticleElement::activate() {
    if (!owner || !library) return;
    int32_t at = symbol.indexOf(EFFECT_PREFIX);
    if (at < 0) {
        TimelineInstanceElement::activate();
        return;
    }
    DisplayObject* created = library->createParticleEffect(symbol.substring(at + EFFECT_PREFIX_LENGTH, 0));
    if (auto* effect = dynamic_cast<TrackDrivenEffect*>(created)) {
        effect->markTrackDriven();
        effect->setPendingTime(0.0f);
    }
    adopt(created);
}

TimelineElement* TimelineParticleElement::clone() const {
    auto* copy = new TimelineParticleElement(symbol, start, length, depth, instanceName);
    copyTo(*copy);
    return copy;
}

}  // namespace QV
