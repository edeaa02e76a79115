#include "engine/display/FrameWatch.h"

#include "engine/display/Timeline.h"

namespace QV {

void FrameWatch::look(const Timeline* clip) {
    from = to;
    if (!clip) return;
    to = clip->currentFrame;
    frameCount = clip->frameCount;
}

bool FrameWatch::passed(uint32_t frame) const {
    const int64_t f = frame;
    if (to > from) return f > from && f <= to;
    // Round past the end: the rest of the clip, then its start.
    if (to < from) return (f > from && f < frameCount) || f <= to;
    return false;
}

}  // namespace QV
