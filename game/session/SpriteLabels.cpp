/*
 * Moves a sprite's timeline to a label or tests which label it is on. Without a sprite or timeline
 * the move does nothing and the test is false.
 */
#include "game/session/SpriteLabels.h"

#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

void gotoLabel(QV::Sprite* sprite, const char* label, bool play) {
    QV::Timeline* timeline = sprite ? sprite->timeline.get() : nullptr;
    if (!timeline) return;
    if (play)
        timeline->gotoAndPlay(QV::String(label));
    else
        timeline->gotoAndStop(QV::String(label));
}

bool atLabel(QV::Sprite* sprite, const char* label) {
    QV::Timeline* timeline = sprite ? sprite->timeline.get() : nullptr;
    return timeline && timeline->getCurrentLabel().equals(label);
}
