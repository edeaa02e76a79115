/*
 * Shows or hides the "over" child of a button. The listener bodies pass on their event's target,
 * and a button without that child is left alone.
 */
#include "game/session/OverChild.h"

#include "engine/display/DisplayObjectContainer.h"

void setOverChildVisible(QV::DisplayObject* button, bool visible) {
    QV::DisplayObjectContainer* c = button ? button->asContainer() : nullptr;
    if (!c) return;
    if (QV::DisplayObject* over = c->getChildByName("over", true)) over->visible = visible ? 1 : 0;
}

void showOverChild(QV::Event* event) { setOverChildVisible(event->target, true); }

void hideOverChild(QV::Event* event) { setOverChildVisible(event->target, false); }
