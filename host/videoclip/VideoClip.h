#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/videoclip/TheoraStream.h"

namespace QV::host::videoclip {

class VideoClipManager;

// One decoded picture in a clip's queue.
struct VideoFrame {
    // Packed RGB, the clip's width x height.
    std::vector<uint8_t> rgb;
    // Seconds from the start of the clip when it is due.
    double time = 0.0;
};

// A clip made by the manager: a Theora stream decoded ahead by the manager's
// worker threads into a queue of a fixed number of frames, and a clock the
// manager's update advances. Every operation may be called from the main
// thread while the workers decode.
class VideoClip {
public:
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    int32_t width() const { return pictureWidth; }
    int32_t height() const { return pictureHeight; }
    // Seconds up to the end of the last frame.
    double duration() const { return length; }
    // The clip clock, in seconds.
    double timePosition() const;

    // Decoded frames not yet shown.
    int32_t readyFrameCount() const;
    // Frames the queue holds: the ready ones and the one being decoded.
    int32_t queuedFrameCount() const;
    // The queue's size.
    int32_t precachedFrameCount() const { return static_cast<int32_t>(slots.size()); }
    // Frames popped so far.
    int32_t shownFrameCount() const;
    // Frames skipped because a later one was already due.
    int32_t droppedFrameCount() const;
    // Every frame of the stream has been decoded (or the stream broke off).
    bool endOfStream() const;

    // The latest frame due at the clip's time, or null; earlier due frames
    // are dropped. The frame stays valid until popFrame.
    const VideoFrame* nextFrame();
    // Takes the frame nextFrame answered off the queue; counts it as shown.
    void popFrame();
    // The clock stops and goes back to 0, the queue empties and the stream
    // returns to its start; a stopped clip is not decoded further.
    void stop();
    bool isStopped() const;

private:
    friend class VideoClipManager;
    enum class Slot { Free, Decoding, Ready };

    VideoClip(VideoClipManager& owner, std::unique_ptr<TheoraStream> stream, int32_t precache);
    // Under the manager's lock: whether a worker can decode a frame now.
    bool wantsDecoding() const;

    VideoClipManager& owner;
    std::unique_ptr<TheoraStream> stream;
    int32_t pictureWidth;
    int32_t pictureHeight;
    double length;
    // Everything below is guarded by the manager's lock.
    std::vector<VideoFrame> slots;
    std::vector<Slot> slotStates;
    // Ready slot indices in decoding order.
    std::deque<int32_t> ready;
    double clock = 0.0;
    int32_t shown = 0;
    int32_t dropped = 0;
    bool streamEnded = false;
    bool stopped = false;
    // A worker is decoding into one of the slots.
    bool busy = false;
};

}  // namespace QV::host::videoclip
