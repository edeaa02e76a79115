/*
 * Forwards frame moves and queries to a part's timeline, looked up afresh on each call, so callers
 * need not test for one.
 */
#include "engine/display/PartFrames.h"

#include "engine/display/ChildLookup.h"
#include "engine/display/Timeline.h"

namespace QV {

void stopAt(DisplayObject* part, uint32_t frame) {
    if (Timeline* t = timelineOf(part)) t->gotoAndStop(frame);
}

// A literal 0 as second argument is ambiguous between this overload and the frame number one;
// write 0u for frame 0.
void stopAt(DisplayObject* part, const char* label) {
    if (Timeline* t = timelineOf(part)) t->gotoAndStop(String(label));
}

void playFrom(DisplayObject* part, uint32_t frame) {
    if (Timeline* t = timelineOf(part)) t->gotoAndPlay(frame);
}

void playFrom(DisplayObject* part, const char* label) {
    if (Timeline* t = timelineOf(part)) t->gotoAndPlay(String(label));
}

String currentLabelOf(DisplayObject* part) {
    Timeline* t = timelineOf(part);
    return t ? t->getCurrentLabel() : String("");
}

uint32_t currentFrameOf(DisplayObject* part) {
    Timeline* t = timelineOf(part);
    return t ? t->currentFrame : 0;
}

}  // namespace QV
