#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"

namespace QV {

class Timeline;

// Follows a clip from one look to the next, so that a frame trigger fires
// when the clip entered the frame since the previous look: an update that
// carries the clip over the frame, several frames or whole loops in one
// engine frame, or a frame lasting several engine frames, changes nothing,
// and a frame that a jump backwards leaves out is never reported. The clip
// itself counts its entries into each frame; the watch compares the counts.
class FrameWatch {
public:
    // Nothing seen yet: the first look covers the clip from its frame 0.
    FrameWatch() = default;

    // Forgets what was seen, as when the clip is sent back to its start: the
    // next look takes the frames up to the clip's current one as reached.
    void restart() { restartAfter(-1); }
    // The next look takes the frames after `frame` up to the clip's current
    // one (round past the end when it is below `frame`) as reached.
    void restart(uint32_t frame) { restartAfter(frame); }
    // Moves on to what the clip did since the last look; a missing clip shows
    // nothing new.
    void look(Timeline* clip);
    // Whether the last look found the frame entered (or reached, for the first).
    bool passed(uint32_t frame) const;
    // A look that answers for one frame.
    bool reached(Timeline* clip, uint32_t frame) {
        look(clip);
        return passed(frame);
    }

private:
    void restartAfter(int64_t frame);
    // A first look at a clip has no counts of its own to compare: it takes
    // the way from the frame last seen to the current one.
    void markWayTo(int64_t to, uint32_t frameCount);

    // The clip the counts were read from, and what they were.
    Handle<Timeline> watched;
    std::vector<uint32_t> seen;
    // By frame: new to the last look.
    std::vector<bool> fresh;
    // The frame the last look found, -1 before the clip's first.
    int64_t lastFrame = -1;
};

}  // namespace QV
