/*
 * Moves an item along a straight line between two ends and decides what happens when it is let go.
 * readTrack measures the line, and placeItem and release depend on the length and direction it
 * leaves. The shared progress is a distance from the start end, not a fraction.
 */
#include "game/script/TrackInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/display/DisplayRemoval.h"
#include "engine/display/EventTypes.h"
#include "engine/display/PartFrames.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "engine/display/Tween.h"

namespace {

constexpr float kSnapSeconds = 0.5f;

}  // namespace

TrackInteraction::~TrackInteraction() {
    // Off before the part goes, so its removal reaches no listener of ours.
    listening.removeAll();
    QV::removeAndQueue(item.get(), {.killTweens = true});
}

float TrackInteraction::distance(float ax, float ay, float bx, float by) { return std::hypot(bx - ax, by - ay); }

// Samples the item's position on both frames. Ends at (10, 20) and (40, 60) give length 50 and
// direction (0.6, 0.8). An end whose frame has no "item" keeps its former value.
void TrackInteraction::readTrack(QV::Sprite* sprite) {
    if (!sprite || !sprite->timeline) return;
    track = sprite;
    sprite->timeline->gotoAndStop(0u);
    if (QV::DisplayObject* start = sprite->getChildByName("item", true)) {
        startX = start->localMatrix.tx;
        startY = start->localMatrix.ty;
    }
    sprite->timeline->gotoAndStop(1u);
    if (QV::DisplayObject* end = sprite->getChildByName("item", true)) {
        endX = end->localMatrix.tx;
        endY = end->localMatrix.ty;
    }
    // Back to the start frame before the lookup, so the item kept is the one found there.
    sprite->timeline->gotoAndStop(0u);
    item = sprite->getChildByName("item", true);
    trackLength = distance(startX, startY, endX, endY);
    // A track whose ends meet has no direction; its part never moves.
    directionX = trackLength > 0.0f ? (endX - startX) / trackLength : 0.0f;
    directionY = trackLength > 0.0f ? (endY - startY) / trackLength : 0.0f;
}

void TrackInteraction::watchItem() {
    listening.add(item.get(), QV::EVENT_REMOVED, this, &TrackInteraction::onItemRemoved);
}

void TrackInteraction::placeItem() {
    // On a track of length 50, progress 60 becomes 50; a track of length 0 holds it at 0.
    progress = std::clamp(progress, 0.0f, trackLength);
    if (QV::DisplayObject* i = item.get())
        i->setPosition(startX + progress * directionX, startY + progress * directionY);
}

void TrackInteraction::release() {
    QV::DisplayObject* i = item.get();
    if (!i) {
        // A part that has gone can no longer be worked.
        stopPointerListeners();
        return;
    }
    QV::DisplayObject* grabbed = operated();
    // The length check avoids dividing by zero. Exactly half is not enough: 25 of 50 stays where
    // it was let go and can be grabbed again, 26 snaps.
    if (trackLength > 0.0f && progress / trackLength > 0.5f) {
        QV::tweenTo2Callback(i, kSnapSeconds, QV::TWEEN_X, endX, QV::TWEEN_Y, endY, this,
                             &TrackInteraction::onSnapDone);
    } else {
        listening.add(grabbed, QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
    }
    if (grabbed) grabbed->setEnabled(true, false);
    stopPointerListeners();
}

void TrackInteraction::onSnapDone() {
    // Frame 1 is the far end, where the snap has just brought the item.
    QV::stopAt(track.get(), 1);
    complete();
}

void TrackInteraction::onItemRemoved(QV::Event*) { item = nullptr; }
