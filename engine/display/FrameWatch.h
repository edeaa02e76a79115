#pragma once

#include <cstdint>

namespace QV {

class Timeline;

// Follows a clip's playhead from one look to the next, so that a frame
// trigger fires when its frame was reached or passed since the previous
// look: an update that carries the clip over the frame, or several frames
// in one engine frame, changes nothing. A playhead found below the one last
// seen has played past the clip's end and round to the start.
class FrameWatch {
public:
    // Nothing seen yet: the first look covers the clip from its frame 0.
    FrameWatch() = default;

    // Forgets what was seen, as when the clip is sent back to its start.
    void restart() { from = to = -1; }
    // Frames after `frame` are new to the next look.
    void restart(uint32_t frame) { from = to = frame; }
    // Moves on to the clip's current frame; a missing clip shows nothing new.
    void look(const Timeline* clip);
    // Whether the last look reached or passed the frame.
    bool passed(uint32_t frame) const;
    // A look that answers for one frame.
    bool reached(const Timeline* clip, uint32_t frame) {
        look(clip);
        return passed(frame);
    }

private:
    // The frames new to the last look: after `from`, up to and with `to`;
    // -1 is before the clip's first frame.
    int64_t from = -1;
    int64_t to = -1;
    int64_t frameCount = 0;
};

}  // namespace QV
