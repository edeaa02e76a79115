/*
 * Tells which frames of a clip were entered between two looks. For the same clip it compares entry
 * counts with those kept from the last look; for a new clip it infers the way from lastFrame to
 * the current frame.
 */
#include "engine/display/FrameWatch.h"

#include "engine/display/Timeline.h"

namespace QV {

void FrameWatch::restartAfter(int64_t frame) {
    watched.release();
    seen.clear();
    fresh.clear();
    lastFrame = frame;
}

void FrameWatch::look(Timeline* clip) {
    fresh.assign(fresh.size(), false);
    if (!clip) return;
    const std::vector<uint32_t>& counts = clip->frameEntries();
    const uint32_t frameCount = clip->frameCount;
    fresh.assign(frameCount, false);
    if (watched.get() == clip && seen.size() == counts.size()) {
        for (size_t f = 0; f < fresh.size() && f < counts.size(); ++f) fresh[f] = counts[f] != seen[f];
    } else {
        // Needs the old lastFrame, which is overwritten only at the end.
        markWayTo(clip->currentFrame, frameCount);
        watched = clip;
    }
    seen = counts;
    lastFrame = clip->currentFrame;
}

void FrameWatch::markWayTo(int64_t to, uint32_t frameCount) {
    const int64_t count = frameCount;
    if (to > lastFrame) {
        for (int64_t f = lastFrame + 1; f <= to && f < count; ++f) fresh[static_cast<size_t>(f)] = true;
    } else if (to < lastFrame) {
        // Round past the end: the rest of the clip, then its start.
        for (int64_t f = lastFrame + 1; f < count; ++f) fresh[static_cast<size_t>(f)] = true;
        for (int64_t f = 0; f <= to && f < count; ++f) fresh[static_cast<size_t>(f)] = true;
    }
}

bool FrameWatch::passed(uint32_t frame) const { return frame < fresh.size() && fresh[frame]; }

}  // namespace QV
