/*
 * Hands a clip's decoded frames to its reader while the manager's workers refill the same slots. A
 * slot goes from Free through Decoding to Ready in the manager's code and comes back to Free here,
 * by dropping, popping or stopping. The changing state is shared under the manager's lock, and
 * freeing a slot notifies its condition variable so that a waiting worker looks again.
 */
#include "host/videoclip/VideoClip.h"

#include "host/videoclip/VideoClipManager.h"

namespace QV::host::videoclip {

namespace {
// Clock steps add up in floating point; a frame due within this is due.
constexpr double DUE_SLACK = 1e-6;
}  // namespace

// The stream member is declared before the sizes, so it already owns the source when they are read
// from it; reordering the members would break this.
VideoClip::VideoClip(VideoClipManager& owner, std::unique_ptr<TheoraStream> source, int32_t precache)
    : owner(owner),
      stream(std::move(source)),
      pictureWidth(stream->width()),
      pictureHeight(stream->height()),
      length(stream->duration()),
      slots(static_cast<size_t>(precache)),
      slotStates(static_cast<size_t>(precache), Slot::Free) {
    for (VideoFrame& frame : slots) frame.rgb.resize(static_cast<size_t>(pictureWidth) * pictureHeight * 3);
}

double VideoClip::timePosition() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return clock;
}

int32_t VideoClip::readyFrameCount() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return static_cast<int32_t>(ready.size());
}

int32_t VideoClip::queuedFrameCount() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return static_cast<int32_t>(ready.size()) + (busy ? 1 : 0);
}

int32_t VideoClip::shownFrameCount() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return shown;
}

int32_t VideoClip::droppedFrameCount() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return dropped;
}

bool VideoClip::endOfStream() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return streamEnded;
}

bool VideoClip::isStopped() const {
    std::lock_guard<std::mutex> guard(owner.lock);
    return stopped;
}

bool VideoClip::wantsDecoding() const {
    if (stopped || streamEnded || busy) return false;
    for (Slot s : slotStates)
        if (s == Slot::Free) return true;
    return false;
}

const VideoFrame* VideoClip::nextFrame() {
    std::lock_guard<std::mutex> guard(owner.lock);
    bool freed = false;
    // A frame is dropped only when its successor is due too. With the clock at 0.10 and frames at
    // 0.00, 0.04, 0.08 and 0.12, the first two go and 0.08 is answered.
    while (ready.size() >= 2 && slots[static_cast<size_t>(ready[1])].time <= clock + DUE_SLACK) {
        slotStates[static_cast<size_t>(ready.front())] = Slot::Free;
        ready.pop_front();
        ++dropped;
        freed = true;
    }
    if (freed) owner.changed.notify_all();
    if (ready.empty()) return nullptr;
    const VideoFrame& head = slots[static_cast<size_t>(ready.front())];
    return head.time <= clock + DUE_SLACK ? &head : nullptr;
}

void VideoClip::popFrame() {
    std::lock_guard<std::mutex> guard(owner.lock);
    if (ready.empty()) return;
    slotStates[static_cast<size_t>(ready.front())] = Slot::Free;
    ready.pop_front();
    ++shown;
    owner.changed.notify_all();
}

void VideoClip::stop() {
    std::unique_lock<std::mutex> guard(owner.lock);
    // A busy worker uses the stream and its slot without the lock, so rewinding must wait for it.
    owner.changed.wait(guard, [this] { return !busy; });
    for (Slot& s : slotStates) s = Slot::Free;
    ready.clear();
    clock = 0.0;
    stopped = true;
    // If the rewind fails, the clip counts as ended.
    streamEnded = !stream->rewind();
    owner.changed.notify_all();
}

}  // namespace QV::host::videoclip
