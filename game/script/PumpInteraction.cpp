/*
 * Lets the player work a drawer along a track and turns each pointer step into track progress and
 * gauge frames. start() finds or loads the drawer, reads its track and attaches the grab listener;
 * follow() then measures each step against the track's end.
 */
#include "game/script/PumpInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "game/session/SessionArt.h"

namespace {

constexpr const char* kDrawerArt = "basement_drawer.qvf";
constexpr float kDrawerCentreX = 500.0f;
// Progress a pump step needs for one gauge frame.
constexpr float kPumpStep = 30.0f;

}  // namespace

void PumpInteraction::start() {
    QV::DisplayObjectContainer* art = locationArt();
    if (art && findObjectEntity("source")) {
        QV::DisplayObject* drawerClip = loadArt(kDrawerArt);
        if (QV::DisplayObjectContainer* clip = QV::containerOf(drawerClip)) {
            clip->setX(kDrawerCentreX - clip->getWidth() / 2);
            art->addChild(clip);
            object = clip->getChildByName("drawer", true);
        } else if (drawerClip) {
            // Art that is no container was never added to the display, so it is deleted here.
            QV::deleteLater(drawerClip);
        }
    }
    pumpGauge = dynamic_cast<QV::Sprite*>(findObject("target", art));
    if (QV::DisplayObject* o = object.get()) {
        readTrack(dynamic_cast<QV::Sprite*>(o));
        o->setEnabled(true, false);
        listening.add(o, QV::EVENT_REMOVED, this, &TrackInteraction::onItemRemoved);
        listening.add(o, QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
    }
    watchItem();
}

void PumpInteraction::follow(float x, float y) {
    if (!object.get() || !item.get()) return;
    float dPrev = distance(pointerX, pointerY, endX, endY);
    float dNow = distance(x, y, endX, endY);
    // Positive when the pointer moves away from the track's end. Progress follows the sign, but
    // the gauge uses the size alone, so strokes both ways fill it.
    float delta = dNow - dPrev;
    progress = std::clamp(progress + delta, 0.0f, trackLength);
    // The sum is truncated and the rest is lost: from frame 4, a step of 75 gives 6.5 and so frame
    // 6, while a step of 20 adds nothing.
    gaugeFrame =
        std::min(static_cast<uint32_t>(static_cast<float>(gaugeFrame) + std::fabs(delta) / kPumpStep), kLastGaugeFrame);
    QV::stopAt(pumpGauge.get(), gaugeFrame);
    if (gaugeFrame == kLastGaugeFrame) {
        // Completing may destroy this interaction, so the members below are touched only if it is
        // still there.
        QV::Handle<XMLEntity> self(this);
        complete();
        if (!self.get()) return;
    }
    placeItem();
    pointerX = x;
    pointerY = y;
}
