/*
 * Passes each request on an art part to the timeline found for it, so a puzzle can move or read a
 * clip without checking first that it has one. Labels arrive as C strings and become engine
 * strings here.
 */
#include "game/minigames/ClipControl.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

void stopAt(QV::DisplayObject* part, uint32_t frame) {
    if (QV::Timeline* t = QV::timelineOf(part)) t->gotoAndStop(frame);
}

void stopAt(QV::DisplayObject* part, const char* label) {
    if (QV::Timeline* t = QV::timelineOf(part)) t->gotoAndStop(QV::String(label));
}

void playFrom(QV::DisplayObject* part, uint32_t frame) {
    if (QV::Timeline* t = QV::timelineOf(part)) t->gotoAndPlay(frame);
}

void playFrom(QV::DisplayObject* part, const char* label) {
    if (QV::Timeline* t = QV::timelineOf(part)) t->gotoAndPlay(QV::String(label));
}

QV::String currentLabelOf(QV::DisplayObject* part) {
    QV::Timeline* t = QV::timelineOf(part);
    return t ? t->getCurrentLabel() : QV::String("");
}

// Frame 0 can also be asked for with stopAt, so a 0 answered here does not prove that the part has
// no timeline.
uint32_t currentFrameOf(QV::DisplayObject* part) {
    QV::Timeline* t = QV::timelineOf(part);
    return t ? t->currentFrame : 0;
}
