/*
 * Moves a part along a track according to how the pointer's distance to the track's end changes.
 * start finds the source object, reads the track from it and listens for the grab; follow turns
 * each pointer move into progress, and placeItem positions the part from there.
 */
#include "game/script/SlideInteraction.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Sprite.h"

void SlideInteraction::start() {
    QV::DisplayObjectContainer* in = windowContainer(windowOf("source"));
    if (!in) {
        auto* grandparent = dynamic_cast<XMLEntityContainer*>(parent ? parent->parent : nullptr);
        in = grandparent ? grandparent->getDisplayContainer() : nullptr;
    }
    QV::DisplayObject* o = findObject("source", in);
    // Stays null when the source is missing or is no container; then no grab listener is added and
    // follow returns at once.
    trackObject = QV::containerOf(o);
    readTrack(dynamic_cast<QV::Sprite*>(o));
    if (QV::DisplayObjectContainer* t = trackObject.get()) {
        t->setEnabled(true, false);
        listening.add(t, QV::EVENT_MOUSE_DOWN, this, &InteractionEntity::onGrab);
    }
    watchItem();
}

QV::DisplayObject* SlideInteraction::operated() const { return trackObject.get(); }

void SlideInteraction::follow(float x, float y) {
    QV::DisplayObject* i = item.get();
    if (!trackObject.get() || !i) return;
    float dPrev = distance(pointerX, pointerY, endX, endY);
    float dNow = distance(x, y, endX, endY);
    // With directionX at 0 or below, nearing the end adds progress; above 0, moving away from it
    // does. A distance going from 120 to 100 adds 20 in the first case and nothing in the second.
    if (directionX <= 0.0f && dNow < dPrev) {
        progress += dPrev - dNow;
        placeItem();
    } else if (directionX > 0.0f && dNow > dPrev) {
        progress += dNow - dPrev;
        float oldX = i->localMatrix.tx;
        placeItem();
        QV::String line("new x:");
        line.appendFloat(i->localMatrix.tx);
        line.append(" old:");
        line.appendFloat(oldX);
        debugLog(line.c_str());
        i->setAlpha(1.0f);
        i->visible = 1;
    }
    QV::String line("X; ");
    line.appendFloat(i->localMatrix.tx);
    debugLog(line.c_str());
    // Stored even when the move added no progress, so the next distance is compared with the
    // latest pointer position.
    pointerX = x;
    pointerY = y;
}
