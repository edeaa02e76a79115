#include "game/script/RotatorInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

namespace {

// Degrees per radian as the mechanism has always computed it (pi taken as 3.14).
constexpr float kDegreesPerRadian = 57.32484f;

}  // namespace

void RotatorInteraction::start() {
    QV::DisplayObjectContainer* window = windowContainer(windowOf("source"));
    QV::DisplayObject* o = findObject("source", window);
    object = o;
    if (o) {
        o->setEnabled(true, false);
        listening.add(o, QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
        if (auto* sprite = dynamic_cast<QV::Sprite*>(o)) {
            knob = sprite;
            QV::stopAt(sprite, 0u);
        }
    }
    gauge = dynamic_cast<QV::Sprite*>(findObject("target", locationArt()));
    QV::stopAt(gauge.get(), gaugeFrame);
}

void RotatorInteraction::follow(float x, float y) {
    QV::Sprite* k = knob.get();
    QV::Sprite* g = gauge.get();
    if (!object.get() || !k || !g) return;
    QV::Point centre = k->localToGlobal(QV::Point{0.0f, 0.0f});
    float angle = std::atan2(centre.y - y, centre.x - x) * kDegreesPerRadian + 180.0f;
    // A jump across the start line from below half a turn is no turn at all.
    if (std::fabs(angle - lastAngle) > 180.0f && lastAngle < 180.0f) angle = lastAngle;
    float delta = angle - lastAngle;
    // Backwards turns count for nothing; past 350 degrees the pointer may wrap to the start.
    if (delta < 0.0f && lastAngle < 350.0f) return;
    turns = static_cast<int32_t>(std::floor(turned / 360.0f));
    if (turns < rotations) {
        turned += std::max(delta, 0.0f);
        QV::stopAt(k, static_cast<uint32_t>(angle));
        gaugeFrame = static_cast<uint32_t>(turned / (static_cast<float>(rotations) * 360.0f) *
                                           static_cast<float>(kLastGaugeFrame));
        if (g->timeline && g->timeline->currentFrame > gaugeFrame) debugLog("frame decreased");
        QV::stopAt(g, gaugeFrame);
        lastAngle = angle;
        return;
    }
    QV::stopAt(k, 0u);
    QV::stopAt(g, kLastGaugeFrame);
    complete();
}
