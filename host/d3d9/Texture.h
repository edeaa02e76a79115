#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d9/DeviceTypes.h"
#include "host/d3d9/ResourceTracker.h"

namespace QV::host::d3d9 {

// A8R8G8B8 texture with one level, texels stored without row padding.
// What the drawing threads read starts a cache line, and the count the
// recording thread changes at every draw has one of its own: sharing a line
// with either would move it between processors at each draw.
class alignas(64) Texture {
public:
    Texture(int32_t width, int32_t height, Pool pool, std::shared_ptr<ResourceTracker> tracker);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    Pool pool() const { return pool_; }
    // Names this texture among every texture made in the process; never reused.
    uint64_t id() const { return id_; }
    // Moves on at each lock and unlock: two draws that saw the same id and
    // version read the same texels.
    uint64_t version() const { return version_.load(std::memory_order_acquire); }

    // Level 0 only. Fails while already locked.
    Result lockRect(LockedRect* locked);
    Result unlockRect();

    // Drawing side.
    const uint32_t* texels() const { return texels_.data(); }
    // Every texel has alpha 255; known after each unlock.
    bool opaque() const { return opaque_; }
    // Every texel's colour is white, whatever its alpha (a glyph atlas); known after each unlock.
    bool white() const { return white_; }
    // The texels of row y from the first to the last whose alpha is not 0
    // (first == width, end == 0 when there is none, so that the span of two
    // rows is the least first and the greatest end); known after each unlock.
    struct AlphaSpan {
        int32_t first, end;
    };
    // Row y's is alphaSpans()[y].
    const AlphaSpan* alphaSpans() const { return alphaSpans_.data(); }
    // Draws recorded and not yet drawn that read this texture: a lock waits
    // until the device has drawn them, so they see the texels as they were.
    void addRecordedDraw() { recordedDraws_.fetch_add(1, std::memory_order_relaxed); }
    void dropRecordedDraw() { recordedDraws_.fetch_sub(1, std::memory_order_release); }

private:
    int32_t width_;
    int32_t height_;
    Pool pool_;
    uint64_t id_;
    std::atomic<uint64_t> version_{0};
    std::shared_ptr<ResourceTracker> tracker_;
    std::vector<uint32_t> texels_;
    bool locked_ = false;
    bool opaque_ = false;
    bool white_ = false;
    std::vector<AlphaSpan> alphaSpans_;
    alignas(64) std::atomic<int32_t> recordedDraws_{0};
};

}  // namespace QV::host::d3d9
